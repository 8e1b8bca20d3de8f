#pragma once

#include "ProcessUi/WParameterWidget.h"

namespace NProcess {
class MRectangleParameter;
}

namespace ProcessUi {

// The default editor of rectangle parameters: four boxes.
class WRectangleParameter : public WParameterWidget
{
    Q_OBJECT
    ZAVREK_CLASS(WRectangleParameter, WParameterWidget, ZAVREK_NO_FIELDS)

public:
    std::shared_ptr<NProcess::MRectangleParameter> getRectangleParameter();

protected:
    CoreUi::UiWidget* newQWidget() override;
};

} // namespace ProcessUi
