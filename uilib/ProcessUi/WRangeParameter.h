#pragma once

#include "ProcessUi/WParameterWidget.h"

namespace NProcess {
class MRangeParameter;
}

namespace ProcessUi {

// The default editor of range parameters: a from and a to box.
class WRangeParameter : public WParameterWidget
{
    Q_OBJECT
    ZAVREK_CLASS(WRangeParameter, WParameterWidget, ZAVREK_NO_FIELDS)

public:
    std::shared_ptr<NProcess::MRangeParameter> getRangeParameter();

protected:
    CoreUi::UiWidget* newQWidget() override;
};

} // namespace ProcessUi
