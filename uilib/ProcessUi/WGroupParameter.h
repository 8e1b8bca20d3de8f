#pragma once

#include "ProcessUi/WParameterWidget.h"

namespace ProcessUi {

// The base of the group parameters' editors, which hold the editors of their group's fields; abstract, so
// that no editor is ever made of this class itself.
class WGroupParameter : public WParameterWidget
{
    Q_OBJECT
    ZAVREK_CLASS(WGroupParameter, WParameterWidget, ZAVREK_NO_FIELDS)

protected:
    CoreUi::UiWidget* newQWidget() override;
};

} // namespace ProcessUi
