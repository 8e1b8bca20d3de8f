#pragma once

#include "ProcessUi/WParameterWidget.h"

namespace NProcess {
class MColorParameter;
}

namespace ProcessUi {

// A colour parameter's editor with red, green and blue sliders, chosen through "UI.Widget".
class WRGBColorParameter : public WParameterWidget
{
    Q_OBJECT
    ZAVREK_CLASS(WRGBColorParameter, WParameterWidget, ZAVREK_NO_FIELDS)

public:
protected:
    CoreUi::UiWidget* newQWidget() override;
};

} // namespace ProcessUi
