#include "Process/MFloatParameter.h"

#include "Reflection/ClassDefinition.h"

namespace NProcess {

using namespace NReflection;

ZAVREK_DEFINE_CLASS(MFloatParameter, "MParameter", MFloatParameter_FIELDS)

MFloatParameter::Shared MFloatParameter::Create(const std::string& name, float defaultValue, float minimum,
                                                float maximum, float increment, bool isPercentile)
{
    return ParameterValue::createReal<MFloatParameter>(name, defaultValue, minimum, maximum, increment,
                                                       isPercentile);
}

} // namespace NProcess
