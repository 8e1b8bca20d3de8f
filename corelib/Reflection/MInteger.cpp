#include "Reflection/MInteger.h"

#include "Core/ValueText.h"
#include "Reflection/ClassDefinition.h"

namespace NReflection {

ZAVREK_DEFINE_CLASS(MInteger, "MScalar", ZAVREK_NO_FIELDS)

std::string MInteger::getString() const
{
    return NCore::ValueText::formatInt(m_value);
}

bool MInteger::setString(const std::string& text)
{
    if (NCore::ValueText::parseInt32(text, m_value))
        return true;
    m_value = 0;
    return false;
}

bool MInteger::setStringIfValid(const std::string& text)
{
    return NCore::ValueText::parseInt32(text, m_value);
}

} // namespace NReflection
