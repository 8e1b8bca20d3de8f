#pragma once

#include "ProcessUi/WParameterWidget.h"

namespace NProcess {
class MIntegerParameter;
}

namespace ProcessUi {

// The default editor of integer parameters: a slider and a spin box.
class WIntegerParameter : public WParameterWidget
{
    Q_OBJECT
    ZAVREK_CLASS(WIntegerParameter, WParameterWidget, ZAVREK_NO_FIELDS)

public:
    std::shared_ptr<NProcess::MIntegerParameter> getIntegerParameter();

protected:
    CoreUi::UiWidget* newQWidget() override;
};

} // namespace ProcessUi
