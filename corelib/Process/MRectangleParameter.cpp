/*
 * Registers the rectangle parameter and builds one from a default, two limiting rectangles and a
 * step.
 */
#include "Process/MRectangleParameter.h"

#include "Reflection/ClassDefinition.h"

namespace NProcess {

using namespace NReflection;

ZAVREK_DEFINE_CLASS(MRectangleParameter, "MParameter", MRectangleParameter_FIELDS)

MRectangleParameter::Shared MRectangleParameter::Create(const std::string& name,
                                                        const NCore::Rectangle& defaultValue,
                                                        const NCore::Rectangle& minimum,
                                                        const NCore::Rectangle& maximum, double increment)
{
    auto parameter = ParameterValue::create<MRectangleParameter>(name, defaultValue);
    // Both limits and the step are wrapped in new objects for this parameter; the default is
    // neither compared with the limits nor moved between them.
    parameter->setMinimum(MRectangle::Create(minimum));
    parameter->setMaximum(MRectangle::Create(maximum));
    parameter->setIncrement(MDouble::Create(increment));
    return parameter;
}

} // namespace NProcess
