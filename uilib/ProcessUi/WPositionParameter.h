#pragma once

#include "ProcessUi/WParameterWidget.h"

namespace NProcess {
class MPositionParameter;
}

namespace ProcessUi {

// The default editor of position parameters: two spin boxes with unit and ratio toggles.
class WPositionParameter : public WParameterWidget
{
    Q_OBJECT
    ZAVREK_CLASS(WPositionParameter, WParameterWidget, ZAVREK_NO_FIELDS)

public:
protected:
    CoreUi::UiWidget* newQWidget() override;
};

} // namespace ProcessUi
