/*
 * Reads a boolean by exact comparison without trimming, so "true" or " 1" stores false and returns
 * false.
 */
#include "Reflection/MBoolean.h"

#include "Reflection/ClassDefinition.h"

namespace NReflection {

ZAVREK_DEFINE_CLASS(MBoolean, "MScalar", ZAVREK_NO_FIELDS)

bool MBoolean::setString(const std::string& text)
{
    if (text == "1" || text == "+1") {
        m_value = true;
        return true;
    }
    m_value = false;
    return text == "0" || text == "+0" || text == "-0";
}

} // namespace NReflection
