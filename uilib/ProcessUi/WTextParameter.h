#pragma once

#include "ProcessUi/WParameterWidget.h"

namespace NProcess {
class MTextParameter;
}

namespace ProcessUi {

// The default editor of text parameters: a plain text box.
class WTextParameter : public WParameterWidget
{
    Q_OBJECT
    ZAVREK_CLASS(WTextParameter, WParameterWidget, ZAVREK_NO_FIELDS)

public:
    std::shared_ptr<NProcess::MTextParameter> getTextParameter();

protected:
    CoreUi::UiWidget* newQWidget() override;
};

} // namespace ProcessUi
