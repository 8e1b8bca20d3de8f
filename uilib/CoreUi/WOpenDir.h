#pragma once

#include "CoreUi/WAction.h"

namespace CoreUi {

// The action of the commands that read one folder.
class WOpenDir : public WAction
{
    Q_OBJECT
    ZAVREK_CLASS(WOpenDir, WAction, ZAVREK_NO_FIELDS)

protected:
    UiAction* newQAction() override;
};

} // namespace CoreUi
