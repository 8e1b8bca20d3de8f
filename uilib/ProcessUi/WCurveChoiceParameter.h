#pragma once

#include "ProcessUi/WParameterWidget.h"

namespace NProcess {
class MObjectChoiceParameter;
}

namespace ProcessUi {

// An object choice's editor for curves: all of them in one view, the chosen one current; chosen through
// "UI.Widget".
class WCurveChoiceParameter : public WParameterWidget
{
    Q_OBJECT
    ZAVREK_CLASS(WCurveChoiceParameter, WParameterWidget, ZAVREK_NO_FIELDS)

public:
    std::shared_ptr<NProcess::MObjectChoiceParameter> getObjectChoiceParameter();

protected:
    CoreUi::UiWidget* newQWidget() override;
};

} // namespace ProcessUi
