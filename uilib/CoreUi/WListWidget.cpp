/*
 * Registers the list descriptor with the reflection system and supplies UiListWidget as its
 * container.
 */
#include "CoreUi/WListWidget.h"

#include "CoreUi/UiListWidget.h"
#include "Reflection/ClassDefinition.h"

namespace CoreUi {

ZAVREK_DEFINE_CLASS(WListWidget, "WContainerWidget", ZAVREK_NO_FIELDS)

UiContainerWidget* WListWidget::newUiContainerWidget()
{
    return new UiListWidget();
}

} // namespace CoreUi
