#pragma once

#include "ModelUi/WDrawableModelItemWidget.h"

namespace NImage {

// The descriptor of the image document editor, which the frame viewer asks for the selected model item:
// it puts the on-canvas widgets of the item's operations onto the viewer's drawable surface.
class WDrawableImageModelItemEditor : public ModelUi::WDrawableModelItemWidget
{
    Q_OBJECT
    ZAVREK_CLASS(WDrawableImageModelItemEditor, ModelUi::WDrawableModelItemWidget, ZAVREK_NO_FIELDS)

protected:
    CoreUi::UiContainerWidget* newUiContainerWidget() override;
};

} // namespace NImage
