#include "ProcessUi/WAbstractRunnableWidget.h"

#include "Process/MOperationContext.h"
#include "Process/MRunnable.h"
#include "ProcessUi/UiAbstractRunnableWidget.h"
#include "Reflection/ClassDefinition.h"

namespace ProcessUi {

ZAVREK_DEFINE_CLASS(WAbstractRunnableWidget, "WWidget", ZAVREK_NO_FIELDS)

std::shared_ptr<NProcess::MRunnable> WAbstractRunnableWidget::getRunnable()
{
    return NProcess::MRunnable::Cast(getDataObject());
}

std::shared_ptr<NProcess::MOperationContext> WAbstractRunnableWidget::getOperationContext()
{
    return nullptr;
}

CoreUi::UiWidget* WAbstractRunnableWidget::newQWidget()
{
    return new UiAbstractRunnableWidget();
}

} // namespace ProcessUi
