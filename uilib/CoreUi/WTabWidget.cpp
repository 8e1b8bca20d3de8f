#include "CoreUi/WTabWidget.h"

#include "CoreUi/UiTabWidget.h"
#include "Reflection/ClassDefinition.h"

namespace CoreUi {

ZAVREK_DEFINE_CLASS(WTabWidget, "WContainerWidget", ZAVREK_NO_FIELDS)

void WTabWidget::setUiTabWidget(QObject* widget)
{
    setUiContainerWidget(qobject_cast<UiTabWidget*>(widget));
}

UiTabWidget* WTabWidget::getUiTabWidget() const
{
    return qobject_cast<UiTabWidget*>(getUiContainerWidget());
}

UiTabWidget* WTabWidget::createUiTabWidget(bool initialize)
{
    return qobject_cast<UiTabWidget*>(createUiContainerWidget(initialize));
}

UiContainerWidget* WTabWidget::newUiContainerWidget()
{
    return new UiTabWidget();
}

} // namespace CoreUi
