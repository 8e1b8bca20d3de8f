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

bool MRectangle::parseRectangle(const std::string& text, NCore::Rectangle& value)
{
    return NCore::ValueText::parseDoubleList(text, ',', {&value.x, &value.y, &value.width, &value.height});
}

bool MRectangle::setString(const std::string& text)
{
    NCore::Rectangle value;
    const bool wellFormed = parseRectangle(text, value);
    m_value = value;
    return wellFormed;
}

} // namespace NReflection
