#include "Reflection/MVersion.h"

#include "Core/ValueText.h"
#include "Reflection/ClassDefinition.h"

namespace NReflection {

ZAVREK_DEFINE_CLASS(MVersion, "MScalar", ZAVREK_NO_FIELDS)

std::string MVersion::formatVersion(const NCore::Version& value)
{
    return NCore::ValueText::formatInt(value.major) + "." + NCore::ValueText::formatInt(value.minor) + "." +
           NCore::ValueText::formatInt(value.patch);
}

bool MVersion::parseVersion(const std::string& text, NCore::Version& value)
{
    return NCore::ValueText::parseInt32List(text, '.', {&value.major, &value.minor, &value.patch});
}

bool MVersion::setString(const std::string& text)
{
    NCore::Version value;
    const bool wellFormed = parseVersion(text, value);
    m_value = value;
    return wellFormed;
}

} // namespace NReflection
