/*
 * Gives typed access to the held widget, cast anew at each call.
 */
#pragma once

#include "CoreUi/UiWidget.h"
#include "CoreUi/WEntityWidget.h"

namespace CoreUi {

class UiEntityWidget : public UiWidget
{
    Q_OBJECT

public:
    explicit UiEntityWidget(QWidget* parent = nullptr) : UiWidget(parent) {}

    virtual WEntityWidget::Shared getEntityWidget() const
    {
        // Null when there is no widget or it is no WEntityWidget.
        return std::dynamic_pointer_cast<WEntityWidget>(getWidget());
    }
};

} // namespace CoreUi
