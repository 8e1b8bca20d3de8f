/*
 * Registers the list-row editor type under WAbstractParameterWidget and creates a new
 * UiParameterWidget for each newQWidget call.
 */
#include "ProcessUi/WParameterWidget.h"

#include "ProcessUi/UiParameterWidget.h"
#include "Reflection/ClassDefinition.h"

namespace ProcessUi {

ZAVREK_DEFINE_CLASS(WParameterWidget, "WAbstractParameterWidget", ZAVREK_NO_FIELDS)

CoreUi::UiWidget* WParameterWidget::newQWidget()
{
    return new UiParameterWidget();
}

} // namespace ProcessUi
