#pragma once

#include "CoreUi/UiContainerWidget.h"
#include "ModelUi/WDrawableModelItemWidget.h"

namespace ModelUi {

// The Qt half of a model item editor on a drawable surface: a container widget that takes no drops, so
// that drags over the canvas reach the surface's own items.
class UiDrawableModelItemWidget : public CoreUi::UiContainerWidget
{
    Q_OBJECT

public:
    explicit UiDrawableModelItemWidget(QWidget* parent = nullptr) : CoreUi::UiContainerWidget(parent)
    {
        setAcceptDrops(false);
    }

    virtual WDrawableModelItemWidget::Shared getDrawableModelItemWidget() const
    {
        return std::dynamic_pointer_cast<WDrawableModelItemWidget>(getWidget());
    }
};

} // namespace ModelUi
