#pragma once

#include "CoreUi/WContainerWidget.h"

namespace CoreUi {

// The descriptor of a container shown as a row of tabs, one per visible item.
class WTabWidget : public WContainerWidget
{
    Q_OBJECT
    ZAVREK_CLASS(WTabWidget, WContainerWidget, ZAVREK_NO_FIELDS)

protected:
    UiContainerWidget* newUiContainerWidget() override;
};

} // namespace CoreUi
