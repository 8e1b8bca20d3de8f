#include "Process/MFileParameter.h"

#include "Reflection/ClassDefinition.h"

namespace NProcess {

using namespace NReflection;

ZAVREK_DEFINE_CLASS(MFileParameter, "MParameter", MFileParameter_FIELDS)

MFileParameter::Shared MFileParameter::Create(const std::string& name, const std::string& defaultValue,
                                              const std::shared_ptr<MContainer>& fileFilters)
{
    auto parameter = ParameterValue::create<MFileParameter>(name, defaultValue);
    parameter->setFileFilters(fileFilters);
    return parameter;
}

void MFileParameter::setValue(const std::string& path, const OperationContextShared& context)
{
    ParameterValue::writePath(*this, path, context);
}

std::string MFileParameter::getAbsoluteValue(const OperationContextShared& context) const
{
    return ParameterValue::absolutePath(*this, context);
}

std::string MFileParameter::getParentDir() const
{
    return ApplicationServices::parentDir(*this, getAbsoluteValue());
}

bool MFileParameter::resetToDefault()
{
    return true;
}

} // namespace NProcess
