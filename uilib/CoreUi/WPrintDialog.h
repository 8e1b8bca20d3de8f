#pragma once

#include "CoreUi/WAction.h"

namespace CoreUi {

// A command action whose input step is the standard print dialog. It is not driven by the heartbeat: the
// updates that menus and the factory make refresh it.
class WPrintDialog : public WAction
{
    Q_OBJECT
    ZAVREK_CLASS(WPrintDialog, WAction, ZAVREK_NO_FIELDS)

public:
    bool initialize() override;

protected:
    UiAction* newQAction() override;
};

} // namespace CoreUi
