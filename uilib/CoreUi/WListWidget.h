#pragma once

#include "CoreUi/WContainerWidget.h"

namespace CoreUi {

// The descriptor of a container shown as a flat list of rows; subclasses supply the container and the
// item widget type.
class WListWidget : public WContainerWidget
{
    Q_OBJECT
    ZAVREK_CLASS(WListWidget, WContainerWidget, ZAVREK_NO_FIELDS)

protected:
    UiContainerWidget* newUiContainerWidget() override;
};

} // namespace CoreUi
