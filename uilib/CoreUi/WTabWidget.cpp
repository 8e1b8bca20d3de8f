#include "CoreUi/WTabWidget.h"

#include "CoreUi/UiTabWidget.h"
#include "Reflection/ClassDefinition.h"

namespace CoreUi {

ZAVREK_DEFINE_CLASS(WTabWidget, "WContainerWidget", ZAVREK_NO_FIELDS)

UiContainerWidget* WTabWidget::newUiContainerWidget()
{
    return new UiTabWidget();
}

} // namespace CoreUi
