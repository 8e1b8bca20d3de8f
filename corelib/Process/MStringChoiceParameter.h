#pragma once

#include "Process/MChoiceParameter.h"
#include "Reflection/MObjectVector.h"
#include "Reflection/MString.h"

#include <string>
#include <vector>

namespace NProcess {

using NReflection::MString;
using NReflection::MStringVector;

// Each icon is the name of the file the user interface loads it from.
#define MStringChoiceParameter_FIELDS(F, C) ZAVREK_CHOICE_PARAMETER_FIELDS(F, C, MStringVector)

// A choice among texts (a blend mode, a unit). An entry matches a text that equals it exactly; of equal
// entries the first counts.
class MStringChoiceParameter : public MParameter
{
    ZAVREK_CLASS(MStringChoiceParameter, MParameter, MStringChoiceParameter_FIELDS)

public:
    using Value = std::string;
    ZAVREK_CHOICE_PARAMETER(MStringChoiceParameter, MStringVector, MString)

    // The default position is chosen when that entry exists.
    static Shared Create(const std::string& name, uint64_t defaultPosition,
                         const std::shared_ptr<MStringVector>& items,
                         const std::shared_ptr<MStringVector>& icons);
    static Shared Create(const std::string& name, uint64_t defaultPosition,
                         const std::vector<std::string>& items, const std::vector<std::string>& icons);
    // Each text split at ",", pieces trimmed of blanks, an empty piece kept as an empty entry so that the
    // icons stay with their entries ("a.png,,c.png"); an empty text gives none: "Normal, Add,Screen".
    static Shared Create(const std::string& name, uint64_t defaultPosition, const std::string& items,
                         const std::string& icons);

    static Value entryValue(const ItemShared& entry) { return entry ? entry->getValue() : std::string(); }
    static bool matches(const ItemShared& entry, const Value& value)
    {
        return entry && entry->getValue() == value;
    }
    static Value readOperationData(MOperationData& data, const Shared& parameter)
    {
        return data.getStringChoiceParameterValue(parameter);
    }
    static void writeOperationData(MOperationData& data, const Shared& parameter, const Value& value)
    {
        data.setStringChoiceParameterValue(parameter, value);
    }
};

} // namespace NProcess
