#pragma once

#include "CoreUi/WContainerWidget.h"

namespace NProcess {
class MOperationLibrary;
}

namespace ProcessUi {

// The descriptor of an operation library shown as a tool box of its groups. It reports no container:
// the whole content is made when the library is set.
class WOperationLibrary : public CoreUi::WContainerWidget
{
    Q_OBJECT
    ZAVREK_CLASS(WOperationLibrary, CoreUi::WContainerWidget, ZAVREK_NO_FIELDS)

public:
    std::shared_ptr<NProcess::MOperationLibrary> getOperationLibrary();

protected:
    CoreUi::UiContainerWidget* newUiContainerWidget() override;
};

} // namespace ProcessUi
