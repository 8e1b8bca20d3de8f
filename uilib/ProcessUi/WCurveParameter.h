#pragma once

#include "ProcessUi/WParameterWidget.h"

namespace NProcess {
class MCurveParameter;
}

namespace ProcessUi {

// The default editor of curve parameters: the curve in a spline view.
class WCurveParameter : public WParameterWidget
{
    Q_OBJECT
    ZAVREK_CLASS(WCurveParameter, WParameterWidget, ZAVREK_NO_FIELDS)

public:
    std::shared_ptr<NProcess::MCurveParameter> getCurveParameter();

protected:
    CoreUi::UiWidget* newQWidget() override;
};

} // namespace ProcessUi
