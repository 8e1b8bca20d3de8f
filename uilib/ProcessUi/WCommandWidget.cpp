#include "ProcessUi/WCommandWidget.h"

#include "ProcessUi/UiCommandWidget.h"
#include "Reflection/ClassDefinition.h"

namespace ProcessUi {

// The action is a reference: the panel never becomes its owner.
ZAVREK_DEFINE_CLASS(WCommandWidget, "WRunnableWidget", WCommandWidget_FIELDS,
                    type->getFieldDef("SenderAction")->setIsReferenceValue(true);)

CoreUi::UiWidget* WCommandWidget::newQWidget()
{
    return new UiCommandWidget();
}

} // namespace ProcessUi
