#pragma once

#include "CoreUi/WAction.h"

namespace CoreUi {

// The action of the commands that write a file: asks for the file before the command runs.
class WSaveFile : public WAction
{
    Q_OBJECT
    ZAVREK_CLASS(WSaveFile, WAction, ZAVREK_NO_FIELDS)

protected:
    UiAction* newQAction() override;
};

} // namespace CoreUi
