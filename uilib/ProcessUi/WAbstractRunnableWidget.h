#pragma once

#include "CoreUi/WWidget.h"

namespace NProcess {
class MOperationContext;
class MRunnable;
} // namespace NProcess

namespace ProcessUi {

// The descriptor of every widget that shows a runnable (an operation, a sequence or a command): it offers
// the parameter editors of the runnable the operation context they read and write values with.
class WAbstractRunnableWidget : public CoreUi::WWidget
{
    Q_OBJECT
    ZAVREK_CLASS(WAbstractRunnableWidget, CoreUi::WWidget, ZAVREK_NO_FIELDS)

public:
    // The data object as a runnable; null without one.
    std::shared_ptr<NProcess::MRunnable> getRunnable();
    // None here.
    virtual std::shared_ptr<NProcess::MOperationContext> getOperationContext();

protected:
    CoreUi::UiWidget* newQWidget() override;
};

} // namespace ProcessUi
