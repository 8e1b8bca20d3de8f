#pragma once

#include "CoreUi/WAction.h"

namespace CoreUi {

// The action of the commands that switch something on and off: a checkable entry whose check state and icon
// follow the command's state.
class WCheckableAction : public WAction
{
    Q_OBJECT
    ZAVREK_CLASS(WCheckableAction, WAction, ZAVREK_NO_FIELDS)

protected:
    UiAction* newQAction() override;
};

} // namespace CoreUi
