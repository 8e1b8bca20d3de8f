#pragma once

#include "ProcessUi/WParameterWidget.h"

namespace NProcess {
class MLabelParameter;
}

namespace ProcessUi {

// The default editor of label parameters: their text, read-only.
class WLabelParameter : public WParameterWidget
{
    Q_OBJECT
    ZAVREK_CLASS(WLabelParameter, WParameterWidget, ZAVREK_NO_FIELDS)

public:
    std::shared_ptr<NProcess::MLabelParameter> getLabelParameter();

protected:
    CoreUi::UiWidget* newQWidget() override;
};

} // namespace ProcessUi
