#pragma once

#include "CoreUi/WContainerWidget.h"

namespace ModelUi {

// The abstract descriptor of an editor that shows one model item on a drawable surface; the image
// editor derives its item editor from it.
class WDrawableModelItemWidget : public CoreUi::WContainerWidget
{
    Q_OBJECT
    ZAVREK_CLASS(WDrawableModelItemWidget, CoreUi::WContainerWidget, ZAVREK_NO_FIELDS)

protected:
    CoreUi::UiContainerWidget* newUiContainerWidget() override;
};

} // namespace ModelUi
