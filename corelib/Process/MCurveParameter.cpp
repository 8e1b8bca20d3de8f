#include "Process/MCurveParameter.h"

#include "Reflection/ClassDefinition.h"

namespace NProcess {

using namespace NReflection;

ZAVREK_DEFINE_CLASS(MCurveParameter, "MParameter", MCurveParameter_FIELDS)

MCurveParameter::Shared MCurveParameter::Create(const std::string& name, const CurveShared& defaultCurve)
{
    auto parameter = Create();
    parameter->setNameValue(name);
    parameter->setDefault(defaultCurve);
    return parameter;
}

MCurveParameter::CurveShared MCurveParameter::getValue(const OperationContextShared& context) const
{
    if (ParameterValue::operationData(context))
        return nullptr;
    // A value object of another class (from a damaged or foreign file) counts as absent.
    if (auto curve = getMCurve())
        return curve;
    return getDefault();
}

void MCurveParameter::setValue(const CurveShared& curve, const OperationContextShared& context)
{
    if (ParameterValue::operationData(context))
        return;
    (void)setDataObject(curve);
}

MCurveParameter::CurveShared MCurveParameter::getMCurve() const
{
    return ParameterValue::as<MCurve>(getDataObject());
}

} // namespace NProcess
