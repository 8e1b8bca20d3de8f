#pragma once

#include "CoreUi/WWidget.h"

namespace ModelUi {

// The descriptor of a project window: the project's type names its concrete window through its
// "UI.Widget" attribute, so this base is found by name only.
class WModelWidget : public CoreUi::WWidget
{
    Q_OBJECT
    ZAVREK_CLASS(WModelWidget, CoreUi::WWidget, ZAVREK_NO_FIELDS)

protected:
    CoreUi::UiWidget* newQWidget() override;
};

} // namespace ModelUi
