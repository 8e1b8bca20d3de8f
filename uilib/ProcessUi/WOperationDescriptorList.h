#pragma once

#include "CoreUi/WListWidget.h"

namespace ProcessUi {

// The descriptor of the tile list of one operation library group: one tile per descriptor of the vector.
class WOperationDescriptorList : public CoreUi::WListWidget
{
    Q_OBJECT
    ZAVREK_CLASS(WOperationDescriptorList, CoreUi::WListWidget, ZAVREK_NO_FIELDS)

public:
    std::shared_ptr<NReflection::IContainer> getContainer() override;

protected:
    CoreUi::UiContainerWidget* newUiContainerWidget() override;
};

} // namespace ProcessUi
