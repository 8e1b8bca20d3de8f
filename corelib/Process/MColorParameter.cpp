#include "Process/MColorParameter.h"

#include "Reflection/ClassDefinition.h"

namespace NProcess {

using namespace NReflection;

ZAVREK_DEFINE_CLASS(MColorParameter, "MParameter", MColorParameter_FIELDS)
ZAVREK_FIELD_DEF(MColorParameter, SCALAR, IsSampling, MBoolean)

MColorParameter::Shared MColorParameter::Create(const std::string& name, const NCore::RGBColor& defaultValue)
{
    auto parameter = ParameterValue::create<MColorParameter>(name, defaultValue);
    parameter->setCanSample(MBoolean::Create(true));
    return parameter;
}

} // namespace NProcess
