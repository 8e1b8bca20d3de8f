#pragma once

#include "ProcessUi/WParameterWidget.h"

namespace NProcess {
class MStringParameter;
}

namespace ProcessUi {

// The default editor of string parameters: a line edit.
class WStringParameter : public WParameterWidget
{
    Q_OBJECT
    ZAVREK_CLASS(WStringParameter, WParameterWidget, ZAVREK_NO_FIELDS)

public:
    std::shared_ptr<NProcess::MStringParameter> getStringParameter();

protected:
    CoreUi::UiWidget* newQWidget() override;
};

} // namespace ProcessUi
