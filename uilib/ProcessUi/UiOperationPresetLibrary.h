#pragma once

#include "CoreUi/UiListWidget.h"
#include "ProcessUi/WOperationPresetLibrary.h"

namespace ProcessUi {

// The "Presets" list: a preset item per child of the library's root folder, one selected at a time.
class UiOperationPresetLibrary : public CoreUi::UiListWidget
{
    Q_OBJECT

public:
    explicit UiOperationPresetLibrary(QWidget* parent = nullptr) : CoreUi::UiListWidget(parent) {}

    bool initialize() override;
    std::shared_ptr<NReflection::MType> getItemWidgetClass() override;
};

} // namespace ProcessUi
