#pragma once

#include "ProcessUi/WParameterWidget.h"

namespace NProcess {
class MDirectoryParameter;
}

namespace ProcessUi {

// The default editor of folder parameters: a path edit and a chooser.
class WDirectoryParameter : public WParameterWidget
{
    Q_OBJECT
    ZAVREK_CLASS(WDirectoryParameter, WParameterWidget, ZAVREK_NO_FIELDS)

public:
    std::shared_ptr<NProcess::MDirectoryParameter> getDirectoryParameter();

protected:
    CoreUi::UiWidget* newQWidget() override;
};

} // namespace ProcessUi
