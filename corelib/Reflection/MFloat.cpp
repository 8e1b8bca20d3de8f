#include "Reflection/MFloat.h"

#include "Core/ValueText.h"
#include "Reflection/ClassDefinition.h"

namespace NReflection {

ZAVREK_DEFINE_CLASS(MFloat, "MScalar", ZAVREK_NO_FIELDS)

std::string MFloat::getString() const
{
    return NCore::ValueText::formatFloat(m_value);
}

bool MFloat::setString(const std::string& text)
{
    if (NCore::ValueText::parseFloat(text, m_value))
        return true;
    m_value = 0;
    return false;
}

bool MFloat::setStringIfValid(const std::string& text)
{
    return NCore::ValueText::parseFloat(text, m_value);
}

} // namespace NReflection
