#pragma once

#include "CoreUi/WAction.h"

namespace CoreUi {

// The action of the commands that read one file: asks for the file before the command runs.
class WOpenFile : public WAction
{
    Q_OBJECT
    ZAVREK_CLASS(WOpenFile, WAction, ZAVREK_NO_FIELDS)

protected:
    UiAction* newQAction() override;
};

} // namespace CoreUi
