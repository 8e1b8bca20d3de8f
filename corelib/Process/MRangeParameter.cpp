/*
 * Builds a range parameter with its limits and step, and reads the two ends of its value as whole
 * numbers.
 */
#include "Process/MRangeParameter.h"

#include "Reflection/ClassDefinition.h"

namespace NProcess {

using namespace NReflection;

ZAVREK_DEFINE_CLASS(MRangeParameter, "MParameter", MRangeParameter_FIELDS)

MRangeParameter::Shared MRangeParameter::Create(const std::string& name, const NCore::Point2D& defaultValue,
                                                const NCore::Point2D& boundaries, double increment)
{
    auto parameter = ParameterValue::create<MRangeParameter>(name, defaultValue);
    // The default is not compared with the boundaries here.
    parameter->setBoundaries(MPoint2D::Create(boundaries));
    parameter->setIncrement(MDouble::Create(increment));
    return parameter;
}

int32_t MRangeParameter::getFrom(const OperationContextShared& context) const
{
    // A start of 2.9 reads as 2 and one of -2.9 as -2, so fractions are dropped, not rounded.
    return ParameterValue::truncate(getValue(context).x);
}

int32_t MRangeParameter::getTo(const OperationContextShared& context) const
{
    return ParameterValue::truncate(getValue(context).y);
}

} // namespace NProcess
