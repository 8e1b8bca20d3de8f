#include "Process/MDirectoryParameter.h"

#include "Reflection/ClassDefinition.h"

namespace NProcess {

using namespace NReflection;

ZAVREK_DEFINE_CLASS(MDirectoryParameter, "MParameter", MDirectoryParameter_FIELDS)

MDirectoryParameter::Shared MDirectoryParameter::Create(const std::string& name,
                                                        const std::string& defaultValue)
{
    return ParameterValue::create<MDirectoryParameter>(name, defaultValue);
}

void MDirectoryParameter::setValue(const std::string& path, const OperationContextShared& context)
{
    ParameterValue::writePath(*this, path, context);
}

std::string MDirectoryParameter::getAbsoluteValue(const OperationContextShared& context) const
{
    return ParameterValue::absolutePath(*this, context);
}

std::string MDirectoryParameter::getParentDir() const
{
    return ApplicationServices::parentDir(*this, getAbsoluteValue());
}

bool MDirectoryParameter::resetToDefault()
{
    return true;
}

} // namespace NProcess
