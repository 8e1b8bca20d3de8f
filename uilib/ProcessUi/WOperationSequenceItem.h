#pragma once

#include "ProcessUi/WRunnableWidget.h"

namespace NProcess {
class MOperation;
}

namespace ProcessUi {

// The descriptor of one operation inside a sequence's accordion; as the operation widget's, it keeps the
// operation context once built and refreshes the title on changes of the operation's own fields.
class WOperationSequenceItem : public WRunnableWidget
{
    Q_OBJECT
    ZAVREK_CLASS(WOperationSequenceItem, WRunnableWidget, ZAVREK_NO_FIELDS,
                 std::shared_ptr<NProcess::MOperationContext> OperationContext;)

public:
    std::shared_ptr<NProcess::MOperation> getOperation();
    std::shared_ptr<NProcess::MOperationContext> getOperationContext() override;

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

private:
    bool forwardOperationChange(const NReflection::MObject::Shared& source);
};

} // namespace ProcessUi
