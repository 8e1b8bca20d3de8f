/*
 * Writes a plane point as comma-separated text and reads it back; both setters hand the same
 * parser to readComponents.
 */
#include "Reflection/MPoint2D.h"

#include "Core/ValueText.h"
#include "Reflection/ClassDefinition.h"

namespace NReflection {

ZAVREK_DEFINE_CLASS(MPoint2D, "MScalar", ZAVREK_NO_FIELDS)

std::string MPoint2D::formatPoint2D(const NCore::Point2D& value)
{
    return NCore::ValueText::formatShortest(value.x) + "," + NCore::ValueText::formatShortest(value.y);
}

bool MPoint2D::parsePoint2D(const std::string& text, NCore::Point2D& value, bool* converted)
{
    return NCore::ValueText::parseDoubleList(text, ',', {&value.x, &value.y}, converted);
}

bool MPoint2D::setString(const std::string& text)
{
    return readComponents(m_value, text, &parsePoint2D, false);
}

bool MPoint2D::setStringIfValid(const std::string& text)
{
    // With true it is all or nothing: "3,abc" leaves the stored point untouched, where setString
    // would store 3 as x.
    return readComponents(m_value, text, &parsePoint2D, true);
}

} // namespace NReflection
