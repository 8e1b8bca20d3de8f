#include "Process/MTextParameter.h"

#include "Reflection/ClassDefinition.h"

namespace NProcess {

using namespace NReflection;

ZAVREK_DEFINE_CLASS(MTextParameter, "MParameter", MTextParameter_FIELDS)

MTextParameter::Shared MTextParameter::Create(const std::string& name, const std::string& defaultValue)
{
    return ParameterValue::create<MTextParameter>(name, defaultValue);
}

} // namespace NProcess
