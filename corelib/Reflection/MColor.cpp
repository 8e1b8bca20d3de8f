/*
 * Writes a colour as comma-separated text and reads it back, with the channels in the same order
 * both ways. Both string setters pass parseColor to readComponents and differ only in the last
 * flag.
 */
#include "Reflection/MColor.h"

#include "Core/ValueText.h"
#include "Reflection/ClassDefinition.h"

namespace NReflection {

ZAVREK_DEFINE_CLASS(MColor, "MScalar", ZAVREK_NO_FIELDS)

std::string MColor::formatColor(const NCore::RGBColor& value)
{
    // Finer fractions are lost in the text: a channel of 12.34 is written as 12.3.
    return NCore::ValueText::formatFixed(value.red, 1) + "," + NCore::ValueText::formatFixed(value.green, 1) +
           "," + NCore::ValueText::formatFixed(value.blue, 1) + "," +
           NCore::ValueText::formatFixed(value.alpha, 1);
}

bool MColor::parseColor(const std::string& text, NCore::RGBColor& value, bool* converted)
{
    return NCore::ValueText::parseDoubleList(text, ',', {&value.red, &value.green, &value.blue, &value.alpha},
                                             converted);
}

bool MColor::setString(const std::string& text)
{
    return readComponents(m_value, text, &parseColor, false);
}

bool MColor::setStringIfValid(const std::string& text)
{
    return readComponents(m_value, text, &parseColor, true);
}

} // namespace NReflection
