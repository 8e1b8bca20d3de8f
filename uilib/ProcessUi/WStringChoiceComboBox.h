#pragma once

#include "ProcessUi/WParameterWidget.h"

namespace NProcess {
class MStringChoiceParameter;
}

namespace ProcessUi {

// The default editor of string choices: a combo box of the texts.
class WStringChoiceComboBox : public WParameterWidget
{
    Q_OBJECT
    ZAVREK_CLASS(WStringChoiceComboBox, WParameterWidget, ZAVREK_NO_FIELDS)

public:
    std::shared_ptr<NProcess::MStringChoiceParameter> getStringChoiceParameter();

protected:
    CoreUi::UiWidget* newQWidget() override;
};

} // namespace ProcessUi
