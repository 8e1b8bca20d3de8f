#pragma once

#include "ProcessUi/WParameterWidget.h"

namespace NProcess {
class MButtonParameter;
}

namespace ProcessUi {

// The default editor of button parameters: a push button.
class WButtonParameter : public WParameterWidget
{
    Q_OBJECT
    ZAVREK_CLASS(WButtonParameter, WParameterWidget, ZAVREK_NO_FIELDS)

public:
    std::shared_ptr<NProcess::MButtonParameter> getButtonParameter();

protected:
    CoreUi::UiWidget* newQWidget() override;
};

} // namespace ProcessUi
