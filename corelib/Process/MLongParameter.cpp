#include "Process/MLongParameter.h"

#include "Reflection/ClassDefinition.h"

namespace NProcess {

using namespace NReflection;

ZAVREK_DEFINE_CLASS(MLongParameter, "MParameter", MLongParameter_FIELDS)

MLongParameter::Shared MLongParameter::Create(const std::string& name, int64_t defaultValue, int64_t minimum,
                                              int64_t maximum, int64_t increment)
{
    return ParameterValue::createNumber<MLongParameter>(name, defaultValue, minimum, maximum, increment);
}

} // namespace NProcess
