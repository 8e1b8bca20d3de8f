#pragma once

#include "ProcessUi/WParameterWidget.h"

namespace NProcess {
class MSizeParameter;
}

namespace ProcessUi {

// The default editor of size parameters: two spin boxes with unit and ratio toggles.
class WSizeParameter : public WParameterWidget
{
    Q_OBJECT
    ZAVREK_CLASS(WSizeParameter, WParameterWidget, ZAVREK_NO_FIELDS)

public:
protected:
    CoreUi::UiWidget* newQWidget() override;
};

} // namespace ProcessUi
