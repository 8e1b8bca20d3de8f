/*
 * Writes a point in space as comma-separated text and reads it back, with one parser behind both
 * setters.
 */
#include "Reflection/MPoint3D.h"

#include "Core/ValueText.h"
#include "Reflection/ClassDefinition.h"

namespace NReflection {

ZAVREK_DEFINE_CLASS(MPoint3D, "MScalar", ZAVREK_NO_FIELDS)

std::string MPoint3D::formatPoint3D(const NCore::Point3D& value)
{
    return NCore::ValueText::formatShortest(value.x) + "," + NCore::ValueText::formatShortest(value.y) + "," +
           NCore::ValueText::formatShortest(value.z);
}

bool MPoint3D::parsePoint3D(const std::string& text, NCore::Point3D& value, bool* converted)
{
    return NCore::ValueText::parseDoubleList(text, ',', {&value.x, &value.y, &value.z}, converted);
}

bool MPoint3D::setString(const std::string& text)
{
    // The old point is no fallback: a stored 4,5,6 given "1" becomes x 1 with the y and z of a new
    // object, not 5 and 6.
    return readComponents(m_value, text, &parsePoint3D, false);
}

bool MPoint3D::setStringIfValid(const std::string& text)
{
    return readComponents(m_value, text, &parsePoint3D, true);
}

} // namespace NReflection
