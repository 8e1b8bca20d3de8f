#include "CoreUi/WTreeWidget.h"

#include "CoreUi/UiTreeWidget.h"
#include "Reflection/ClassDefinition.h"

namespace CoreUi {

ZAVREK_DEFINE_CLASS(WTreeWidget, "WContainerWidget", ZAVREK_NO_FIELDS)

MObject::Shared WTreeWidget::getParentOf(const MObject::Shared&)
{
    return nullptr;
}

UiContainerWidget* WTreeWidget::newUiContainerWidget()
{
    return new UiTreeWidget();
}

} // namespace CoreUi
