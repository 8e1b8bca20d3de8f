#pragma once

#include "Command/CAddSubOperation.h"

namespace NProcess {

// "Presets": adds the operations of a stored preset to an image layer's own effects.
class CImageObjectAddPreset : public CAddSubOperationPreset
{
    ZAVREK_CLASS(CImageObjectAddPreset, CAddSubOperationPreset, ZAVREK_NO_FIELDS)
};

} // namespace NProcess
