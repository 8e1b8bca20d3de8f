/*
 * Registers the text parameter under MParameter and leaves building one from a name and a default
 * to ParameterValue::create.
 */
#include "Process/MStringParameter.h"

#include "Reflection/ClassDefinition.h"

namespace NProcess {

using namespace NReflection;

ZAVREK_DEFINE_CLASS(MStringParameter, "MParameter", MStringParameter_FIELDS)

MStringParameter::Shared MStringParameter::Create(const std::string& name, const std::string& defaultValue)
{
    return ParameterValue::create<MStringParameter>(name, defaultValue);
}

} // namespace NProcess
