#pragma once

#include "ProcessUi/WAbstractParameterWidget.h"

namespace ProcessUi {

// The descriptor of an editor shown as one row of a parameter list.
class WParameterWidget : public WAbstractParameterWidget
{
    Q_OBJECT
    ZAVREK_CLASS(WParameterWidget, WAbstractParameterWidget, ZAVREK_NO_FIELDS)

protected:
    CoreUi::UiWidget* newQWidget() override;
};

} // namespace ProcessUi
