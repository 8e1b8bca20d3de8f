#pragma once

#include "ProcessUi/UiRunnableWidget.h"
#include "ProcessUi/WOperationSequenceItem.h"

namespace ProcessUi {

// The content of one panel of a sequence's accordion: the operation's parameter list. The accordion puts
// the item's icon and title into the panel header; the title's colour shows the selection.
class UiOperationSequenceItem : public UiRunnableWidget
{
    Q_OBJECT

public:
    explicit UiOperationSequenceItem(QWidget* parent = nullptr) : UiRunnableWidget(parent) {}

    virtual WOperationSequenceItem::Shared getOperationSequenceItem() const
    {
        return std::dynamic_pointer_cast<WOperationSequenceItem>(getWidget());
    }
    bool initialize() override;
    bool doUpdate(const NReflection::MObject::Shared& object) override;
    void onSelected() override;
    void onDeselected() override;
    bool showPopup(const QPoint& globalPos) override;
};

} // namespace ProcessUi
