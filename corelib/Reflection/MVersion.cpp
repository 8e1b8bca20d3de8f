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

bool MVersion::parseVersion(const std::string& text, NCore::Version& value, bool* converted)
{
    return NCore::ValueText::parseInt32List(text, '.', {&value.major, &value.minor, &value.patch}, converted);
}

bool MVersion::setString(const std::string& text)
{
    return readComponents(m_value, text, &parseVersion, false);
}

bool MVersion::setStringIfValid(const std::string& text)
{
    return readComponents(m_value, text, &parseVersion, true);
}

} // namespace NReflection
