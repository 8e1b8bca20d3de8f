#pragma once

#include "CoreUi/WListWidget.h"

namespace NProcess {
class MOperationPresetLibrary;
}

namespace ProcessUi {

// The descriptor of the "Presets" list: one preset item per child of the preset library's root folder.
class WOperationPresetLibrary : public CoreUi::WListWidget
{
    Q_OBJECT
    ZAVREK_CLASS(WOperationPresetLibrary, CoreUi::WListWidget, ZAVREK_NO_FIELDS)

public:
    std::shared_ptr<NProcess::MOperationPresetLibrary> getPresetLibrary();
    std::shared_ptr<NReflection::IContainer> getContainer() override;

protected:
    CoreUi::UiContainerWidget* newUiContainerWidget() override;
};

} // namespace ProcessUi
