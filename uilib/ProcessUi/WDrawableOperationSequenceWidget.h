#pragma once

#include "CoreUi/WContainerWidget.h"

namespace NProcess {
class MOperationSequence;
}

namespace ProcessUi {

// The descriptor of an operation sequence whose editors stand on a drawable surface: the image editor asks
// for it as the sequence's "UI.Editor". It observes the sequence's operations.
class WDrawableOperationSequenceWidget : public CoreUi::WContainerWidget
{
    Q_OBJECT
    ZAVREK_CLASS(WDrawableOperationSequenceWidget, CoreUi::WContainerWidget, ZAVREK_NO_FIELDS)

public:
    std::shared_ptr<NProcess::MOperationSequence> getOperationSequence();
    std::shared_ptr<NReflection::IContainer> getContainer() override;

protected:
    CoreUi::UiContainerWidget* newUiContainerWidget() override;
};

} // namespace ProcessUi
