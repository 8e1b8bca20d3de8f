/*
 * Registers the descriptor of project windows and creates a UiModelWidget where no derived
 * descriptor overrides it.
 */
#include "ModelUi/WModelWidget.h"

#include "ModelUi/UiModelWidget.h"
#include "Reflection/ClassDefinition.h"

namespace ModelUi {

using namespace NReflection;

ZAVREK_DEFINE_CLASS(WModelWidget, "WWidget", ZAVREK_NO_FIELDS)

CoreUi::UiWidget* WModelWidget::newQWidget()
{
    return new UiModelWidget();
}

} // namespace ModelUi
