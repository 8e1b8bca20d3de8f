#pragma once

#include "Controls/Accordion.h"
#include "Controls/AccordionPanel.h"
#include "CoreUi/UiContainerWidget.h"
#include "ProcessUi/WOperationSequence.h"

#include <QMap>
#include <QPointer>
#include <QToolBar>

class QScrollArea;

namespace NProcess {
class MOperation;
}

namespace ProcessUi {

// An operation sequence as a scrollable accordion: one panel per operation, in the sequence's order, its
// header holding the expand button, icon, title and the operation's tool bar, its content the operation's
// sequence item; the sequence's own commands in a tool bar below. Dragging a panel to another place moves
// the operation with one command, one undo step; the panels follow the sequence as the container reports
// it. The widget never edits the sequence itself. GUI thread only.
class UiOperationSequence : public CoreUi::UiContainerWidget
{
    Q_OBJECT

public:
    explicit UiOperationSequence(QWidget* parent = nullptr) : CoreUi::UiContainerWidget(parent) {}

    virtual WOperationSequence::Shared getOperationSequenceWidget() const
    {
        return std::dynamic_pointer_cast<WOperationSequence>(getWidget());
    }
    bool initialize() override;
    // Builds the frame anew: tool bar, accordion, and no panels or item registrations of a build before.
    bool resetState() override;
    bool doUpdate(const NReflection::MObject::Shared& object) override;
    bool selectItemWidget(CoreUi::UiWidget* widget) override;

    Accordion* getAccordion() const { return m_accordion.data(); }
    QToolBar* getToolBar() const { return m_toolBar.data(); }
    AccordionPanel* findPanel(const NReflection::MObject::Shared& operation) const;

public slots:
    bool doAddItem(NCore::Index theIndex, const NCore::String& theKey,
                   const NReflection::MObject::Shared& theObject) override;
    bool doRemoveItem(const NCore::String& theKey, const NReflection::MObject::Shared& theObject) override;
    bool doUpdateItem(const NCore::String& theKey, const NReflection::MObject::Shared& theObject) override;
    bool doSelectItem(const NCore::String& theKey, const NReflection::MObject::Shared& theObject) override;
    bool doDeselectItem(const NCore::String& theKey, const NReflection::MObject::Shared& theObject) override;
    // Runs the move command on the sequence; nothing for a constant sequence.
    void moveOperation(int theFromIndex, int theToIndex);

private:
    // The operation when it belongs to this sequence, else null.
    std::shared_ptr<NProcess::MOperation> ownOperation(const NReflection::MObject::Shared& object);
    // Shows the operation's panel: the tabs around the sequence turned to it, the operation selected, the
    // panel scrolled into sight.
    void reveal(const std::shared_ptr<NProcess::MOperation>& operation);

    QPointer<Accordion> m_accordion;
    QScrollArea* m_scrollArea = nullptr;
    QPointer<QToolBar> m_toolBar;
    QMap<NReflection::MObject::Shared, QPointer<AccordionPanel>> m_panels;
    // True while a build adds the panels of the operations the sequence holds already.
    bool m_building = false;
};

} // namespace ProcessUi
