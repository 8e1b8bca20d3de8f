#include "Reflection/MIndex.h"

#include "Reflection/ClassDefinition.h"

#include <charconv>

namespace NReflection {

ZAVREK_DEFINE_CLASS(MIndex, "MScalar", ZAVREK_NO_FIELDS)

std::string MIndex::ToString(uint64_t value)
{
    char buffer[24];
    auto result = std::to_chars(buffer, buffer + sizeof(buffer), value);
    return std::string(buffer, result.ptr);
}

bool MIndex::FromString(const std::string& text, uint64_t& value)
{
    value = 0;
    std::size_t pos = 0;
    bool negative = false;
    if (pos < text.size() && (text[pos] == '+' || text[pos] == '-')) {
        negative = text[pos] == '-';
        ++pos;
    }
    if (pos >= text.size())
        return false;
    for (std::size_t i = pos; i < text.size(); ++i)
        if (text[i] < '0' || text[i] > '9')
            return false;
    uint64_t number = 0;
    auto result = std::from_chars(text.data() + pos, text.data() + text.size(), number);
    if (result.ec != std::errc() || result.ptr != text.data() + text.size())
        return false;
    value = negative ? uint64_t(0) - number : number;
    return true;
}

uint64_t MIndex::FromString(const std::string& text)
{
    uint64_t value = 0;
    FromString(text, value);
    return value;
}

} // namespace NReflection
