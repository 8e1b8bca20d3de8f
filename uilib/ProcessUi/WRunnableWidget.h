#pragma once

#include "ProcessUi/WAbstractRunnableWidget.h"

namespace ProcessUi {

// The descriptor of a runnable shown with the list of its parameter editors.
class WRunnableWidget : public WAbstractRunnableWidget
{
    Q_OBJECT
    ZAVREK_CLASS(WRunnableWidget, WAbstractRunnableWidget, ZAVREK_NO_FIELDS)

protected:
    CoreUi::UiWidget* newQWidget() override;
};

} // namespace ProcessUi
