#pragma once

#include "ProcessUi/WParameterWidget.h"

namespace NProcess {
class MBooleanParameter;
}

namespace ProcessUi {

// The default editor of boolean parameters: a check box.
class WBooleanParameter : public WParameterWidget
{
    Q_OBJECT
    ZAVREK_CLASS(WBooleanParameter, WParameterWidget, ZAVREK_NO_FIELDS)

public:
    std::shared_ptr<NProcess::MBooleanParameter> getBooleanParameter();

protected:
    CoreUi::UiWidget* newQWidget() override;
};

} // namespace ProcessUi
