#pragma once

#include "ProcessUi/WParameterWidget.h"

namespace NProcess {
class MObjectChoiceParameter;
}

namespace ProcessUi {

// The default editor of object choices: one tab per choice.
class WObjectChoiceTab : public WParameterWidget
{
    Q_OBJECT
    ZAVREK_CLASS(WObjectChoiceTab, WParameterWidget, ZAVREK_NO_FIELDS)

public:
    std::shared_ptr<NProcess::MObjectChoiceParameter> getObjectChoiceParameter();

protected:
    CoreUi::UiWidget* newQWidget() override;
};

} // namespace ProcessUi
