#pragma once

#include "Reflection/MDirectory.h"

namespace NProcess {

// A folder of the preset tree: its children are presets and further preset directories, its name the
// folder's display name.
class MOperationPresetDirectory : public NReflection::MDirectory
{
    ZAVREK_CLASS(MOperationPresetDirectory, NReflection::MDirectory, ZAVREK_NO_FIELDS)

public:
    bool initialize() override;
};

} // namespace NProcess
