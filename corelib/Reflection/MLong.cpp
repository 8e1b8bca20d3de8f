#include "Reflection/MLong.h"

#include "Core/ValueText.h"
#include "Reflection/ClassDefinition.h"

namespace NReflection {

ZAVREK_DEFINE_CLASS(MLong, "MScalar", ZAVREK_NO_FIELDS)

std::string MLong::getString() const
{
    return NCore::ValueText::formatInt(m_value);
}

bool MLong::setString(const std::string& text)
{
    if (NCore::ValueText::parseInt64(text, m_value))
        return true;
    m_value = 0;
    return false;
}

bool MLong::setStringIfValid(const std::string& text)
{
    return NCore::ValueText::parseInt64(text, m_value);
}

} // namespace NReflection
