#pragma once

#include "ProcessUi/WParameterWidget.h"

namespace NProcess {
class MColorParameter;
}

namespace ProcessUi {

// The default editor of colour parameters: swatch, text, eye dropper and a hue-saturation-value picker.
class WColorParameter : public WParameterWidget
{
    Q_OBJECT
    ZAVREK_CLASS(WColorParameter, WParameterWidget, ZAVREK_NO_FIELDS)

public:
protected:
    CoreUi::UiWidget* newQWidget() override;
};

} // namespace ProcessUi
