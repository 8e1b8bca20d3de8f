/*
 * Turns an address into hexadecimal text and back, refusing text that is not an address to its
 * end.
 */
#include "Reflection/MPointer.h"

#include "Reflection/ClassDefinition.h"

#include <charconv>

namespace NReflection {

ZAVREK_DEFINE_CLASS(MPointer, "MScalar", ZAVREK_NO_FIELDS)

std::string MPointer::getString() const
{
    char buffer[24];
    auto result = std::to_chars(buffer, buffer + sizeof(buffer), m_value, 16);
    // to_chars writes no terminating zero, so the string is bounded by the end pointer it returns.
    return "0x" + std::string(buffer, result.ptr);
}

bool MPointer::setString(const std::string& text)
{
    // Cleared first, so that every failing return below leaves a null address.
    m_value = 0;
    if (text.size() < 3 || text[0] != '0' || (text[1] != 'x' && text[1] != 'X'))
        return false;
    uintptr_t address = 0;
    std::string digits = text.substr(2);
    for (char& c : digits)
        if (c >= 'A' && c <= 'F')
            c = static_cast<char>(c - 'A' + 'a');
    auto result = std::from_chars(digits.data(), digits.data() + digits.size(), address, 16);
    // from_chars stops at the first foreign character: "0x1g" yields 1 without an error and is
    // refused only by the end test.
    if (result.ec != std::errc() || result.ptr != digits.data() + digits.size())
        return false;
    m_value = address;
    return true;
}

} // namespace NReflection
