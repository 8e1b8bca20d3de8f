/*
 * Registers an abstract widget descriptor associated with model items and supplies its Qt widget.
 */
#include "ModelUi/WDrawableModelItemWidget.h"

#include "Model/MModelItem.h"
#include "ModelUi/UiDrawableModelItemWidget.h"
#include "Reflection/ClassDefinition.h"

namespace ModelUi {

using namespace NReflection;

// The abstract bit marks the type as one to derive from, while newUiContainerWidget below gives
// derived types a default.
ZAVREK_DEFINE_CLASS(WDrawableModelItemWidget, "WContainerWidget", ZAVREK_NO_FIELDS,
                    type->getBitField()->setBit(TYPE_ISABSTRACT, true);
                    type->addBidirectionalAssociate(NModel::MModelItem::Class());)

CoreUi::UiContainerWidget* WDrawableModelItemWidget::newUiContainerWidget()
{
    return new UiDrawableModelItemWidget();
}

} // namespace ModelUi
