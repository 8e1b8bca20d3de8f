#include "Process/MGroupParameter.h"

#include "Reflection/ClassDefinition.h"

namespace NProcess {

using namespace NReflection;

ZAVREK_DEFINE_CLASS(MGroupParameter, "MParameter", MGroupParameter_FIELDS)

MGroupParameter::Shared MGroupParameter::Create(const std::string& name, bool isExpanded)
{
    auto group = Create();
    group->setNameValue(name);
    group->setIsExpanded(MBoolean::Create(isExpanded));
    return group;
}

std::shared_ptr<MParameter> MGroupParameter::getMParameter() const
{
    return std::dynamic_pointer_cast<MParameter>(getDataObject());
}

bool MGroupParameter::setMParameter(const std::shared_ptr<MParameter>& parameter)
{
    return setDataObject(parameter);
}

} // namespace NProcess
