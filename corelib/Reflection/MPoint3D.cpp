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

bool MPoint3D::parsePoint3D(const std::string& text, NCore::Point3D& value)
{
    return NCore::ValueText::parseDoubleList(text, ',', {&value.x, &value.y, &value.z});
}

bool MPoint3D::setString(const std::string& text)
{
    NCore::Point3D value;
    const bool wellFormed = parsePoint3D(text, value);
    m_value = value;
    return wellFormed;
}

} // namespace NReflection
