#pragma once

#include "CoreUi/UiListWidget.h"

namespace ProcessUi {

// The tiles of one operation library group in a list whose rows cannot be selected.
class UiOperationDescriptorList : public CoreUi::UiListWidget
{
    Q_OBJECT

public:
    explicit UiOperationDescriptorList(QWidget* parent = nullptr) : CoreUi::UiListWidget(parent) {}

    bool initialize() override;
    std::shared_ptr<NReflection::MType> getItemWidgetClass() override;
};

} // namespace ProcessUi
