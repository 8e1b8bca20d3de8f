#pragma once

#include "CoreUi/WContainerWidget.h"

namespace NProcess {
class MOperationSequence;
}

namespace ProcessUi {

// The descriptor of an operation sequence shown as an accordion of its operations' panels; it reports the
// sequence's operation vector.
class WOperationSequence : public CoreUi::WContainerWidget
{
    Q_OBJECT
    ZAVREK_CLASS(WOperationSequence, CoreUi::WContainerWidget, ZAVREK_NO_FIELDS)

public:
    std::shared_ptr<NProcess::MOperationSequence> getOperationSequence();
    std::shared_ptr<NReflection::IContainer> getContainer() override;

protected:
    CoreUi::UiContainerWidget* newUiContainerWidget() override;
};

} // namespace ProcessUi
