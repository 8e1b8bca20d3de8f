#pragma once

#include "ProcessUi/WParameterWidget.h"

namespace NProcess {
class MFileParameter;
}

namespace ProcessUi {

// The default editor of file parameters: a path edit and a chooser.
class WFileParameter : public WParameterWidget
{
    Q_OBJECT
    ZAVREK_CLASS(WFileParameter, WParameterWidget, ZAVREK_NO_FIELDS)

public:
    std::shared_ptr<NProcess::MFileParameter> getFileParameter();

protected:
    CoreUi::UiWidget* newQWidget() override;
};

} // namespace ProcessUi
