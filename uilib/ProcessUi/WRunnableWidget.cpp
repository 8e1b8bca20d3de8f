/*
 * Registers the runnable's descriptor under WAbstractRunnableWidget and has newQWidget create a
 * new UiRunnableWidget each time.
 */
#include "ProcessUi/WRunnableWidget.h"

#include "ProcessUi/UiRunnableWidget.h"
#include "Reflection/ClassDefinition.h"

namespace ProcessUi {

ZAVREK_DEFINE_CLASS(WRunnableWidget, "WAbstractRunnableWidget", ZAVREK_NO_FIELDS)

CoreUi::UiWidget* WRunnableWidget::newQWidget()
{
    return new UiRunnableWidget();
}

} // namespace ProcessUi
