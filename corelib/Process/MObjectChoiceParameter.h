#pragma once

#include "Process/MChoiceParameter.h"
#include "Reflection/MObjectVector.h"

namespace NProcess {

using NReflection::MObjectVector;

#define MObjectChoiceParameter_FIELDS(F, C) ZAVREK_CHOICE_PARAMETER_FIELDS(F, C, MObjectVector)

// A choice among objects made for it (the outline and fill of a shape). An entry matches only the very
// same object, never an equal copy.
class MObjectChoiceParameter : public MParameter
{
    ZAVREK_CLASS(MObjectChoiceParameter, MParameter, MObjectChoiceParameter_FIELDS)

public:
    using Value = MObject::Shared;
    ZAVREK_CHOICE_PARAMETER(MObjectChoiceParameter, MObjectVector, MObject)

    // The default position is chosen when that entry exists.
    static Shared Create(const std::string& name, uint64_t defaultPosition,
                         const std::shared_ptr<MObjectVector>& items,
                         const std::shared_ptr<MObjectVector>& icons);

    // Resets every entry object, then the position; refused for a disabled parameter.
    bool resetToDefault() override;

    static Value entryValue(const ItemShared& entry) { return entry; }
    static bool matches(const ItemShared& entry, const Value& value) { return entry && entry == value; }
    static Value readOperationData(MOperationData& data, const Shared& parameter)
    {
        return data.getObjectChoiceParameterValue(parameter);
    }
    static void writeOperationData(MOperationData& data, const Shared& parameter, const Value& value)
    {
        data.setObjectChoiceParameterValue(parameter, value);
    }
};

} // namespace NProcess
