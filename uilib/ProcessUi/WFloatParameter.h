#pragma once

#include "ProcessUi/WParameterWidget.h"

namespace NProcess {
class MFloatParameter;
}

namespace ProcessUi {

// The default editor of float parameters: a slider and a value box.
class WFloatParameter : public WParameterWidget
{
    Q_OBJECT
    ZAVREK_CLASS(WFloatParameter, WParameterWidget, ZAVREK_NO_FIELDS)

public:
protected:
    CoreUi::UiWidget* newQWidget() override;
};

} // namespace ProcessUi
