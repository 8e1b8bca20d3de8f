#include "Process/MObjectChoiceParameter.h"

#include "Reflection/ClassDefinition.h"

namespace NProcess {

using namespace NReflection;

ZAVREK_DEFINE_CLASS(MObjectChoiceParameter, "MParameter", MObjectChoiceParameter_FIELDS)

MObjectChoiceParameter::Shared MObjectChoiceParameter::Create(const std::string& name,
                                                              uint64_t defaultPosition,
                                                              const std::shared_ptr<MObjectVector>& items,
                                                              const std::shared_ptr<MObjectVector>& icons)
{
    return ParameterValue::createChoice<MObjectChoiceParameter>(name, defaultPosition, items, icons);
}

bool MObjectChoiceParameter::resetToDefault()
{
    if (!getIsEnabledValue())
        return false;
    // The count is read on every step: resetting an entry may change the list.
    for (uint64_t i = 0; i < getItemCount(); ++i)
        if (auto entry = getItem(i))
            (void)entry->resetToDefault();
    (void)MParameter::resetToDefault();
    return true;
}

} // namespace NProcess
