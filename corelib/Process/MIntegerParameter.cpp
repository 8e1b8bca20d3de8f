#include "Process/MIntegerParameter.h"

#include "Reflection/ClassDefinition.h"

namespace NProcess {

using namespace NReflection;

ZAVREK_DEFINE_CLASS(MIntegerParameter, "MParameter", MIntegerParameter_FIELDS)

MIntegerParameter::Shared MIntegerParameter::Create(const std::string& name, int32_t defaultValue,
                                                    int32_t minimum, int32_t maximum, int32_t increment)
{
    return ParameterValue::createNumber<MIntegerParameter>(name, defaultValue, minimum, maximum, increment);
}

} // namespace NProcess
