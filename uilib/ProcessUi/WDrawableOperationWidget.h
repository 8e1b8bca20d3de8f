#pragma once

#include "ProcessUi/WAbstractRunnableWidget.h"

namespace NProcess {
class MOperation;
}

namespace ProcessUi {

// The on-canvas editor of one operation: it hosts the on-canvas editors of the operation's parameters and
// offers the context the operation's values are read and written with on the canvas, the operation with
// the document frame and the composition frame the user looks at. The bare class is abstract: it serves
// operations without a drawable class of their own and is then never placed on the surface itself.
class WDrawableOperationWidget : public WAbstractRunnableWidget
{
    Q_OBJECT
    ZAVREK_CLASS(WDrawableOperationWidget, WAbstractRunnableWidget, ZAVREK_NO_FIELDS,
                 std::shared_ptr<NProcess::MOperationContext> operationContext;)

public:
    std::shared_ptr<NProcess::MOperation> getOperation();
    // The selection manager of the window the surface sits in; null without a surface.
    std::shared_ptr<CoreUi::WSelectionManager> getSelectionManager() override;
    // Built on the first request that succeeds and kept for the descriptor's life.
    std::shared_ptr<NProcess::MOperationContext> getOperationContext() override;

protected:
    CoreUi::UiWidget* newQWidget() override;
};

} // namespace ProcessUi
