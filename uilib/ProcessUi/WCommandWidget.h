#pragma once

#include "CoreUi/WAction.h"
#include "ProcessUi/WRunnableWidget.h"

namespace ProcessUi {

#define WCommandWidget_FIELDS(F, C) F(C, OBJECT, SenderAction, CoreUi::WAction)

// The input panel of a command: the editors of the command's own parameters, and the action that opened
// it ("SenderAction").
class WCommandWidget : public WRunnableWidget
{
    Q_OBJECT
    ZAVREK_CLASS(WCommandWidget, WRunnableWidget, WCommandWidget_FIELDS)

protected:
    CoreUi::UiWidget* newQWidget() override;
};

} // namespace ProcessUi
