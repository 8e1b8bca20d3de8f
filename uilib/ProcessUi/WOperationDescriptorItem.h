#pragma once

#include "CoreUi/WEntityWidget.h"

namespace NProcess {
class MOperationDescriptor;
}

namespace ProcessUi {

// The descriptor of one tile of an operation library group. Label, description and icon are those of the
// operation type the descriptor names, not the descriptor's own.
class WOperationDescriptorItem : public CoreUi::WEntityWidget
{
    Q_OBJECT
    ZAVREK_CLASS(WOperationDescriptorItem, CoreUi::WEntityWidget, ZAVREK_NO_FIELDS)

public:
    std::shared_ptr<NProcess::MOperationDescriptor> getOperationDescriptor();
    std::string getLabel() override;
    std::string getDescription() override;
    bool getIcon(QIcon& icon) override;

protected:
    CoreUi::UiWidget* newQWidget() override;

private:
    std::shared_ptr<NReflection::MType> operationType();
};

} // namespace ProcessUi
