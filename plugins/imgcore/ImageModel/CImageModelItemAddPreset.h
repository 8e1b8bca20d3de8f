#pragma once

#include "Command/CModelItemAddOperation.h"

namespace NProcess {

// "Presets": adds the operations of a stored preset to the selected image document or image assembly,
// one variant per preset of the library's top directory that the item takes.
class CImageModelItemAddPreset : public CModelItemAddPreset
{
    ZAVREK_CLASS(CImageModelItemAddPreset, CModelItemAddPreset, ZAVREK_NO_FIELDS)

public:
    // An empty list, never none, also when the library has no top directory: menus list what they get.
    std::shared_ptr<NCommand::MCommandVector> getCommandVariants() override;
};

} // namespace NProcess
