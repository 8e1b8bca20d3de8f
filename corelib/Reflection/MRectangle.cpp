/*
 * Writes a rectangle as four comma-separated numbers and reads them back, with one parser behind
 * both setters.
 */
#include "Reflection/MRectangle.h"

#include "Core/ValueText.h"
#include "Reflection/ClassDefinition.h"

namespace NReflection {

ZAVREK_DEFINE_CLASS(MRectangle, "MScalar", ZAVREK_NO_FIELDS)

std::string MRectangle::formatRectangle(const NCore::Rectangle& value)
{
    return NCore::ValueText::formatShortest(value.x) + "," + NCore::ValueText::formatShortest(value.y) + "," +
           NCore::ValueText::formatShortest(value.width) + "," +
           NCore::ValueText::formatShortest(value.height);
}

bool MRectangle::parseRectangle(const std::string& text, NCore::Rectangle& value, bool* converted)
{
    // Tokens are assigned in the order of these pointers, which must match formatRectangle:
    // "10,20.5,640,480" gives x 10, y 20.5, width 640 and height 480. Swapping two here would
    // break the round trip.
    return NCore::ValueText::parseDoubleList(text, ',', {&value.x, &value.y, &value.width, &value.height},
                                             converted);
}

bool MRectangle::setString(const std::string& text)
{
    return readComponents(m_value, text, &parseRectangle, false);
}

bool MRectangle::setStringIfValid(const std::string& text)
{
    return readComponents(m_value, text, &parseRectangle, true);
}

} // namespace NReflection
