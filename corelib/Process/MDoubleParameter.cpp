#include "Process/MDoubleParameter.h"

#include "Reflection/ClassDefinition.h"

namespace NProcess {

using namespace NReflection;

ZAVREK_DEFINE_CLASS(MDoubleParameter, "MParameter", MDoubleParameter_FIELDS)

MDoubleParameter::Shared MDoubleParameter::Create(const std::string& name, double defaultValue,
                                                  double minimum, double maximum, double increment,
                                                  bool isPercentile)
{
    return ParameterValue::createReal<MDoubleParameter>(name, defaultValue, minimum, maximum, increment,
                                                        isPercentile);
}

int MDoubleParameter::computeDecimals(double step)
{
    return ParameterValue::computeDecimals(step);
}

} // namespace NProcess
