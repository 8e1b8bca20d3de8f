/*
 * Gives the point parameter its concrete position type: it registers the shared point fields under
 * its own name, builds percentile-based instances, and routes reads and writes of a run's value to
 * the position accessors of the operation data.
 */
#include "Process/MPositionParameter.h"

#include "Reflection/ClassDefinition.h"

namespace NProcess {

using namespace NReflection;

ZAVREK_DEFINE_CLASS(MPositionParameter, "MParameter", ZAVREK_NO_FIELDS,
                    MPointParameter_FIELDS(ZAVREK_CREATE_FIELD, MPositionParameter))

MPositionParameter::Shared MPositionParameter::Create(const std::string& name,
                                                      const NCore::Point2D& defaultValue)
{
    auto parameter = Create();
    parameter->setNameValue(name);
    parameter->setIsPercentile(MBoolean::Create(true));
    parameter->setUsePercentile(MBoolean::Create(true));
    parameter->setUseRatio(MBoolean::Create(false));
    // The point goes in as given, with no conversion here; since UsePercentile is true, (50, 25)
    // counts as percentile values.
    parameter->setDefault(MPoint2D::Create(defaultValue));
    return parameter;
}

int32_t MPositionParameter::getX() const
{
    // 12.7 gives 12 and -3.9 gives -3.
    return ParameterValue::truncate(getValue().x);
}

int32_t MPositionParameter::getY() const
{
    return ParameterValue::truncate(getValue().y);
}

MPointParameter::Point MPositionParameter::readOperationData(MOperationData& data) const
{
    return data.getPositionParameterValue(ParameterValue::self(*this));
}

void MPositionParameter::writeOperationData(MOperationData& data, const Point& value)
{
    data.setPositionParameterValue(This(), value);
}

} // namespace NProcess
