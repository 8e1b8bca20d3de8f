/*
 * Supplies UiDirectoryItemWidget as the Qt widget and registers MDirectory as the type's
 * bidirectional associate.
 */
#include "CoreUi/WDirectoryItemWidget.h"

#include "CoreUi/UiDirectoryItemWidget.h"
#include "Reflection/ClassDefinition.h"

namespace CoreUi {

ZAVREK_DEFINE_CLASS(WDirectoryItemWidget, "WEntityWidget", ZAVREK_NO_FIELDS,
                    type->addBidirectionalAssociate("MDirectory");)

UiWidget* WDirectoryItemWidget::newQWidget()
{
    return new UiDirectoryItemWidget();
}

} // namespace CoreUi
