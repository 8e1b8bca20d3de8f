#pragma once

// The native text of an object tree with its object addresses numbered in the order they first appear:
// two writes of equal trees then read the same, and a reference still names the object it names.

#include "Reflection/MObject.h"
#include "Serialization/MSerializerFactory.h"

#include <gtest/gtest.h>

#include <map>
#include <regex>
#include <sstream>
#include <string>

namespace ZavrekTest {

inline std::string objectText(const NReflection::MObject::Shared& object)
{
    std::ostringstream out;
    EXPECT_TRUE(NReflection::MSerializerFactory::Singleton()->write(out, "qob", object, nullptr, ""));
    const std::string text = out.str();
    static const std::regex address("0x[0-9a-f]+");
    std::map<std::string, size_t> numbers;
    std::string result;
    auto last = text.cbegin();
    for (std::sregex_iterator it(text.begin(), text.end(), address), end; it != end; ++it) {
        result.append(last, text.cbegin() + it->position());
        const auto found = numbers.emplace(it->str(), numbers.size() + 1).first;
        result += "#" + std::to_string(found->second);
        last = text.cbegin() + it->position() + it->length();
    }
    result.append(last, text.cend());
    return result;
}

} // namespace ZavrekTest
