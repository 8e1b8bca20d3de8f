/*
 * Adds no behaviour to UiWidget; it gives runnable widgets a common Qt base type.
 */
#pragma once

#include "CoreUi/UiWidget.h"
#include "ProcessUi/WAbstractRunnableWidget.h"

namespace ProcessUi {

class UiAbstractRunnableWidget : public CoreUi::UiWidget
{
    Q_OBJECT

public:
    explicit UiAbstractRunnableWidget(QWidget* parent = nullptr) : CoreUi::UiWidget(parent) {}
};

} // namespace ProcessUi
