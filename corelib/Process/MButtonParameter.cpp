/*
 * Defines the push button's class from the same field list as the on/off parameter and builds it
 * through the same helper.
 */
#include "Process/MButtonParameter.h"

#include "Reflection/ClassDefinition.h"

namespace NProcess {

using namespace NReflection;

ZAVREK_DEFINE_CLASS(MButtonParameter, "MParameter", MButtonParameter_FIELDS)

MButtonParameter::Shared MButtonParameter::Create(const std::string& name, bool defaultValue,
                                                  const std::string& text)
{
    return ParameterValue::createSwitch<MButtonParameter>(name, defaultValue, text);
}

} // namespace NProcess
