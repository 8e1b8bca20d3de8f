#include "Reflection/MDouble.h"

#include "Core/ValueText.h"
#include "Reflection/ClassDefinition.h"

namespace NReflection {

ZAVREK_DEFINE_CLASS(MDouble, "MScalar", ZAVREK_NO_FIELDS)

std::string MDouble::getString() const
{
    return NCore::ValueText::formatDouble(m_value);
}

bool MDouble::setString(const std::string& text)
{
    if (NCore::ValueText::parseDouble(text, m_value))
        return true;
    m_value = 0;
    return false;
}

bool MDouble::setStringIfValid(const std::string& text)
{
    return NCore::ValueText::parseDouble(text, m_value);
}

} // namespace NReflection
