#pragma once

#include "ProcessUi/WRunnableWidget.h"

namespace NProcess {
class MOperation;
}

namespace ProcessUi {

// The descriptor of an operation's stand-alone panel. It builds the operation context its parameter
// editors read and write with once a composition frame is selected, and keeps it; a change of one of the
// operation's own fields (not of a parameter or sub-operation) refreshes the panel's title.
class WOperationWidget : public WRunnableWidget
{
    Q_OBJECT
    ZAVREK_CLASS(WOperationWidget, WRunnableWidget, ZAVREK_NO_FIELDS,
                 std::shared_ptr<NProcess::MOperationContext> OperationContext;)

public:
    std::shared_ptr<NProcess::MOperation> getOperation();
    std::shared_ptr<NProcess::MOperationContext> getOperationContext() override;
    std::shared_ptr<NProcess::MOperationContext> buildOperationContext();
    bool forwardOperationChange(const NReflection::MObject::Shared& source);

    bool handleChange(const NReflection::MObject::Shared& source,
                      const NReflection::MObject::Shared& container, const std::string& key,
                      const NReflection::MObject::Shared& item) override;
    bool handleInsert(const NReflection::MObject::Shared& source,
                      const NReflection::MObject::Shared& container, uint64_t position,
                      const std::string& key, const NReflection::MObject::Shared& item) override;
    bool handleRemove(const NReflection::MObject::Shared& source,
                      const NReflection::MObject::Shared& container, const std::string& key,
                      const NReflection::MObject::Shared& item) override;

protected:
    CoreUi::UiWidget* newQWidget() override;
};

} // namespace ProcessUi
