/*
 * Supplies a point parameter whose x and y serve as width and height, made as a percentile by
 * Create() and exchanged with MOperationData through its size accessors.
 */
#include "Process/MSizeParameter.h"

#include "Reflection/ClassDefinition.h"

namespace NProcess {

using namespace NReflection;

ZAVREK_DEFINE_CLASS(MSizeParameter, "MParameter", ZAVREK_NO_FIELDS,
                    MPointParameter_FIELDS(ZAVREK_CREATE_FIELD, MSizeParameter))

MSizeParameter::Shared MSizeParameter::Create(const std::string& name, const NCore::Point2D& defaultValue)
{
    auto parameter = Create();
    parameter->setNameValue(name);
    parameter->setIsPercentile(MBoolean::Create(true));
    parameter->setUsePercentile(MBoolean::Create(true));
    parameter->setUseRatio(MBoolean::Create(true));
    parameter->setDefault(MPoint2D::Create(defaultValue));
    return parameter;
}

int32_t MSizeParameter::getWidth() const
{
    // The fraction is dropped, not rounded: a stored width of 99.9 gives 99.
    return ParameterValue::truncate(getValue().x);
}

int32_t MSizeParameter::getHeight() const
{
    return ParameterValue::truncate(getValue().y);
}

MPointParameter::Point MSizeParameter::readOperationData(MOperationData& data) const
{
    return data.getSizeParameterValue(ParameterValue::self(*this));
}

void MSizeParameter::writeOperationData(MOperationData& data, const Point& value)
{
    // The virtual pair sends reads and writes to the same size slot, so an override must change
    // both together.
    data.setSizeParameterValue(This(), value);
}

} // namespace NProcess
