/*
 * Registers the editor's descriptor class with an association to the model item class, and makes
 * its Qt widget, a new one at each call.
 */
#include "ImageUi/WDrawableImageModelItemEditor.h"

#include "ImageUi/UiDrawableImageModelItemEditor.h"
#include "Model/MModelItem.h"
#include "Reflection/ClassDefinition.h"

namespace NImage {

ZAVREK_DEFINE_CLASS(WDrawableImageModelItemEditor, "WDrawableModelItemWidget", ZAVREK_NO_FIELDS,
                    type->addBidirectionalAssociate(NModel::MModelItem::Class());)

CoreUi::UiContainerWidget* WDrawableImageModelItemEditor::newUiContainerWidget()
{
    return new UiDrawableImageModelItemEditor();
}

} // namespace NImage
