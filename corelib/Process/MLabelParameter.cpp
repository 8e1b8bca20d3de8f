#include "Process/MLabelParameter.h"

#include "Reflection/ClassDefinition.h"

namespace NProcess {

using namespace NReflection;

ZAVREK_DEFINE_CLASS(MLabelParameter, "MParameter", MLabelParameter_FIELDS)

MLabelParameter::Shared MLabelParameter::Create(const std::string& name, const std::string& defaultValue)
{
    return ParameterValue::create<MLabelParameter>(name, defaultValue);
}

} // namespace NProcess
