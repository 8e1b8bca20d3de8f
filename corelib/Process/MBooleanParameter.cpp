/*
 * Defines the reflection class of the on/off parameter and leaves creation to the shared switch
 * helper, which sets the caption after name and default.
 */
#include "Process/MBooleanParameter.h"

#include "Reflection/ClassDefinition.h"

namespace NProcess {

using namespace NReflection;

ZAVREK_DEFINE_CLASS(MBooleanParameter, "MParameter", MBooleanParameter_FIELDS)

MBooleanParameter::Shared MBooleanParameter::Create(const std::string& name, bool defaultValue,
                                                    const std::string& text)
{
    return ParameterValue::createSwitch<MBooleanParameter>(name, defaultValue, text);
}

} // namespace NProcess
