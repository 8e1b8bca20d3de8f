#pragma once

#include "ProcessUi/WParameterWidget.h"

namespace NProcess {
class MDoubleParameter;
}

namespace ProcessUi {

// The default editor of double parameters: a slider and a value box.
class WDoubleParameter : public WParameterWidget
{
    Q_OBJECT
    ZAVREK_CLASS(WDoubleParameter, WParameterWidget, ZAVREK_NO_FIELDS)

public:
protected:
    CoreUi::UiWidget* newQWidget() override;
};

} // namespace ProcessUi
