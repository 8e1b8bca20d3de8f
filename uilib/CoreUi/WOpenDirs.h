#pragma once

#include "CoreUi/WAction.h"

namespace CoreUi {

// The action of the commands that read several folders.
class WOpenDirs : public WAction
{
    Q_OBJECT
    ZAVREK_CLASS(WOpenDirs, WAction, ZAVREK_NO_FIELDS)

protected:
    UiAction* newQAction() override;
};

} // namespace CoreUi
