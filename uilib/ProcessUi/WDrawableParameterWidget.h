#pragma once

#include "ProcessUi/WAbstractParameterWidget.h"

namespace ProcessUi {

// The descriptor of an on-canvas parameter editor: it sits on the drawable surface next to its operation,
// finds its selection manager through the surface's window, and builds its operation context from the
// composition frame selected there. The context is built on the first request that succeeds and kept.
class WDrawableParameterWidget : public WAbstractParameterWidget
{
    Q_OBJECT
    ZAVREK_CLASS(WDrawableParameterWidget, WAbstractParameterWidget, ZAVREK_NO_FIELDS,
                 std::shared_ptr<NProcess::MOperationContext> context;)

public:
    // The selection manager of the window the surface sits in; null without a surface.
    std::shared_ptr<CoreUi::WSelectionManager> getSelectionManager() override;
    std::shared_ptr<NProcess::MOperationContext> getContext() override;

protected:
    CoreUi::UiWidget* newQWidget() override;
};

} // namespace ProcessUi
