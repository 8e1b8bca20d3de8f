/*
 * Shows an operation sequence as accordion panels and turns drags into commands on it. doUpdate()
 * discards the old frame through resetState() and adds a panel per operation; afterwards
 * doAddItem(), doRemoveItem() and doUpdateItem() handle single operations. An operation is
 * registered twice, its item with the container and its panel in m_panels, so both entries must be
 * made and dropped together. In the other direction moveOperation() executes a command on the
 * sequence and touches no panel itself. initialize() has to run first, since the rebuild uses its
 * layout and scroll area.
 */
#include "ProcessUi/UiOperationSequence.h"

#include "Command/MCommand.h"
#include "Controls/Accordion.h"
#include "Controls/AccordionContent.h"
#include "Controls/AccordionPanel.h"
#include "Controls/AccordionTab.h"
#include "CoreUi/WObjectFactory.h"
#include "Model/MModel.h"
#include "Process/MOperation.h"
#include "Process/MOperationSequence.h"
#include "Process/MTask.h"
#include "ProcessUi/OperationPanelSupport.h"
#include "ProcessUi/UiOperationSequenceItem.h"
#include "ProcessUi/WOperationSequenceItem.h"
#include "Reflection/AttributeKeys.h"
#include "Reflection/MIndex.h"
#include "Reflection/MObjectFactory.h"

#include <QLabel>
#include <QMouseEvent>
#include <QScrollArea>
#include <QStackedWidget>
#include <QTabWidget>
#include <QTimer>
#include <QToolBar>
#include <QVBoxLayout>

namespace ProcessUi {

using namespace NReflection;

bool UiOperationSequence::initialize()
{
    CoreUi::UiContainerWidget::initialize();
    // UiOperationWidget sets this to false on the nested editor it creates for sub-operations.
    setObservesContext(true);
    auto* layout = new QVBoxLayout();
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    setContentsMargins(0, 0, 0, 0);
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Expanding);
    setFocusPolicy(Qt::NoFocus);
    m_scrollArea = new QScrollArea(this);
    m_scrollArea->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Expanding);
    // The accordion is resized with the viewport. As the horizontal bar is off, content whose
    // minimum width exceeds the viewport is cut off instead of scrolled to.
    m_scrollArea->setWidgetResizable(true);
    m_scrollArea->setAlignment(Qt::AlignLeft | Qt::AlignVCenter);
    m_scrollArea->setVerticalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    m_scrollArea->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    m_scrollArea->setFocusPolicy(Qt::NoFocus);
    layout->addWidget(m_scrollArea, 0);
    setLayout(layout);
    // The sheet sits on the scroll area, which outlives rebuilds, so an accordion put into it
    // later is styled without setting the sheet again.
    m_scrollArea->setStyleSheet(QString::fromLatin1(OperationPanelSupport::panelStyleSheet()));
    return true;
}

bool UiOperationSequence::resetState()
{
    CoreUi::UiWidget::resetState();
    // The panels and items of the last build go with its accordion: nothing may point at them afterwards.
    m_panels.clear();
    removeAllItemWidgets();
    // Deleting through the QPointer also clears it, so a constant sequence, which gets no new tool
    // bar below, leaves getToolBar() returning null. Deleting null on the first build does
    // nothing.
    delete m_toolBar.data();
    auto descriptor = getOperationSequenceWidget();
    const bool constant = descriptor && descriptor->isConstant();
    if (!constant) {
        m_toolBar = new QToolBar();
        m_toolBar->setWindowTitle(tr("Operation Sequence Actions"));
        // The scroll area has been in this layout since initialize(), so the appended tool bar
        // lands below it.
        layout()->addWidget(m_toolBar);
        addActionsToToolBar(m_toolBar, getActions());
    }
    delete m_accordion.data();
    m_accordion = new Accordion(this);
    // The scroll area takes ownership of the accordion here, whatever parent it was created with.
    m_scrollArea->setWidget(m_accordion);
    m_accordion->dragAndDropEnabled = !constant;
    m_accordion->setAcceptDrops(!constant);
    // The connection ends with the accordion it comes from, so repeated rebuilds do not pile up
    // calls to moveOperation().
    if (!constant)
        connect(m_accordion.data(), &Accordion::itemMoved, this, &UiOperationSequence::moveOperation);
    return true;
}

// Rebuilds everything instead of comparing old and new. Without a sequence the empty frame stays
// and the update still counts as done. The frame must be reset first, as doAddItem() needs the new
// accordion.
bool UiOperationSequence::doUpdate(const NReflection::MObject::Shared&)
{
    resetState();
    auto descriptor = getOperationSequenceWidget();
    auto sequence = descriptor ? descriptor->getOperationSequence() : nullptr;
    if (!sequence)
        return true;
    // While this is set, doAddItem() takes the operations as already present: it neither expands
    // them nor scrolls to them. Left set, later arrivals would be treated the same way.
    m_building = true;
    for (uint64_t i = 0; i < sequence->getOperationCount(); ++i)
        doAddItem(i, std::to_string(i), sequence->getOperation(i));
    m_building = false;
    return true;
}

// Membership is decided by the sequence the operation itself names, so an operation of a nested or
// foreign sequence gives null. A non-null result also guarantees that the descriptor and its
// sequence exist.
std::shared_ptr<NProcess::MOperation>
UiOperationSequence::ownOperation(const NReflection::MObject::Shared& object)
{
    auto descriptor = getOperationSequenceWidget();
    auto sequence = descriptor ? descriptor->getOperationSequence() : nullptr;
    auto operation = NProcess::MOperation::Cast(object);
    if (!sequence || !operation || operation->getOperationSequence() != sequence)
        return nullptr;
    return operation;
}

// Gives null both for an unknown operation and for a panel already destroyed, since the map holds
// QPointers.
AccordionPanel* UiOperationSequence::findPanel(const NReflection::MObject::Shared& operation) const
{
    return m_panels.value(operation).data();
}

bool UiOperationSequence::doAddItem(NCore::Index theIndex, const NCore::String&,
                                    const NReflection::MObject::Shared& theObject)
{
    auto operation = ownOperation(theObject);
    if (!operation || !m_accordion)
        return false;
    auto factory = CoreUi::WObjectFactory::Singleton();
    auto type = factory->findWidgetClassForType(operation->getType(), Attribute::UIWidget,
                                                WOperationSequenceItem::Class());
    if (!type)
        return false;
    // An operation that comes into the shown sequence (from the libraries, pasted, duplicated) is the one
    // the user works on next: it opens. Its state is set as the expand button sets it, inside the change
    // that added it.
    const bool arrived = !m_building;
    if (arrived && !operation->getIsExpandedValue()) {
        // The guard lives to the end of this block and so covers just this one flag.
        auto quiet = operation->notificationDisabler();
        operation->setIsExpandedValue(true);
    }
    // The item is made inside its panel, under the panel style sheet's reach: made outside and moved in,
    // it would be polished again with every editor in it.
    auto* panel = new AccordionPanel(m_accordion, operation->getIsExpandedValue());
    auto* item =
        qobject_cast<UiRunnableWidget*>(factory->instantiateWidget(type, panel->getContent(), operation));
    if (!item) {
        // The panel is not yet in the accordion's list or in m_panels, so deleting it undoes the
        // whole attempt.
        delete panel;
        return false;
    }
    // The label belongs to the item but is shown in the panel header. The item can still recolour
    // it on selection through getTitleLabel().
    QLabel* title = item->getTitleLabel();
    if (title) {
        title->setObjectName(QStringLiteral("normal-bold"));
        QSizePolicy policy(QSizePolicy::Expanding, QSizePolicy::Minimum);
        policy.setHorizontalStretch(100);
        title->setSizePolicy(policy);
    }
    auto* icon = new QLabel(panel->getHeader());
    icon->setPixmap(item->getIcon()->pixmap(16, 16, QIcon::Normal, QIcon::Off));
    icon->setFixedWidth(20);
    panel->getHeader()->setObjectName(QStringLiteral("operation-tab"));
    panel->addHeaderWidget(icon);
    if (title)
        panel->addHeaderWidget(title);
    // The header stands in for the item: folding and mouse clicks on it are passed on, so that the
    // item reacts as if it had been clicked itself.
    connect(panel, &AccordionPanel::changedExpandState, item, &UiRunnableWidget::changeExpandState);
    connect(panel->getHeader(), &AccordionTab::leftClicked, item, &CoreUi::UiWidget::leftClicked);
    connect(panel->getHeader(), &AccordionTab::rightClicked, item, &CoreUi::UiWidget::rightClicked);
    // No null check is needed: ownOperation() returned an operation, which it does only when the
    // descriptor exists.
    auto descriptor = getOperationSequenceWidget();
    if (!descriptor->isConstant()) {
        auto* toolBar = new QToolBar(panel->getHeader());
        toolBar->setSizePolicy(QSizePolicy::Minimum, QSizePolicy::Minimum);
        OperationPanelSupport::fillOperationToolBar(toolBar, item, !descriptor->isRequired());
        panel->addHeaderWidget(toolBar);
    }
    addItemWidget(operation, item);
    panel->addContentWidget(item);
    // The index is capped at the number of panels present, so a position past the end appends.
    // With 3 panels, index 5 becomes 3, while index 1 stays 1.
    const int count = static_cast<int>(m_accordion->getWidgets().size());
    m_accordion->insertWidget(std::min(static_cast<int>(theIndex), count), panel);
    // The key is the operation, not its position, so the entry still holds after a move changes
    // the indexes.
    m_panels.insert(operation, panel);
    if (arrived)
        // Once the change that brought it has ended and the accordion has placed it.
        QTimer::singleShot(0, this, [this, operation = std::weak_ptr<NProcess::MOperation>(operation)] {
            // The timer is dropped if this widget is destroyed first. The weak pointer keeps the
            // wait from prolonging the operation's life; if it has gone by then, lock() gives null
            // and reveal() returns without effect.
            reveal(operation.lock());
        });
    return true;
}

void UiOperationSequence::reveal(const std::shared_ptr<NProcess::MOperation>& operation)
{
    AccordionPanel* panel = operation ? findPanel(operation) : nullptr;
    auto* item = qobject_cast<CoreUi::UiWidget*>(findItemWidget(operation));
    if (!panel || !item)
        return;
    // Every tab row around the sequence turns to the page that holds it.
    QWidget* inner = this;
    // A QTabWidget keeps its pages in an inner QStackedWidget, so a page is recognised by its
    // parent being a stack whose own parent is a tab widget. The walk goes on to the top, turning
    // outer tab rows as well when they are nested.
    for (QWidget* outer = parentWidget(); outer; inner = outer, outer = outer->parentWidget())
        if (auto* tabs = qobject_cast<QTabWidget*>(outer->parentWidget());
            tabs && qobject_cast<QStackedWidget*>(outer) && tabs->indexOf(inner) >= 0)
            tabs->setCurrentWidget(inner);
    selectItemWidget(item);
    if (m_scrollArea)
        m_scrollArea->ensureWidgetVisible(panel, 0, 0);
}

bool UiOperationSequence::doRemoveItem(const NCore::String&, const NReflection::MObject::Shared& theObject)
{
    auto operation = ownOperation(theObject);
    // An operation already taken out of the sequence no longer names it; its panel is still ours.
    if (!operation && !m_panels.contains(theObject))
        return false;
    auto descriptor = getOperationSequenceWidget();
    if (descriptor && descriptor->isConstant())
        return false;
    // take() drops the map entry before the panel goes, so findPanel() cannot return it any more.
    // deleteLater() puts off the destruction to the event loop, letting a handler still running
    // inside the panel, such as a tool bar button's, return first.
    if (AccordionPanel* panel = m_panels.take(theObject).data()) {
        if (m_accordion)
            m_accordion->removeWidget(panel);
        panel->deleteLater();
    }
    removeItemWidget(theObject);
    return true;
}

// The item is only brought into view; its contents are not rebuilt here.
bool UiOperationSequence::doUpdateItem(const NCore::String&, const NReflection::MObject::Shared& theObject)
{
    if (!theObject || !ownOperation(theObject))
        return false;
    ensureItemVisible(theObject);
    return true;
}

bool UiOperationSequence::doSelectItem(const NCore::String& theKey,
                                       const NReflection::MObject::Shared& theObject)
{
    // The old selection is cleared first because doDeselectItem() sets the current item to null;
    // run after select(), it would wipe out the new one. The key passed along belongs to the new
    // item, which does no harm as doDeselectItem() ignores it.
    if (CoreUi::UiWidget* current = getCurrentItemWidget())
        if (auto descriptor = current->getWidget())
            doDeselectItem(theKey, descriptor->getDataObject());
    if (auto* item = qobject_cast<CoreUi::UiWidget*>(findItemWidget(theObject))) {
        item->select();
        setCurrentItemWidget(item);
    }
    if (AccordionPanel* panel = findPanel(theObject))
        panel->getHeader()->setStyleSheet(QStringLiteral("AccordionTab{background-color:  #a0cc2f;}"));
    return true;
}

bool UiOperationSequence::doDeselectItem(const NCore::String&, const NReflection::MObject::Shared& theObject)
{
    if (auto* item = qobject_cast<CoreUi::UiWidget*>(findItemWidget(theObject))) {
        item->deselect();
        setCurrentItemWidget(nullptr);
    }
    if (AccordionPanel* panel = findPanel(theObject)) {
        auto operation = NProcess::MOperation::Cast(theObject);
        // The header carries its own style sheet since selection, so the resting colour has to be
        // written back explicitly. Sub-operations return to the darker tone that UiOperationWidget
        // gives nested headers, the others to the lighter grey.
        const bool nested = operation && operation->getParentOperation();
        panel->getHeader()->setStyleSheet(nested
                                              ? QStringLiteral("AccordionTab{background-color:  #222222;}")
                                              : QStringLiteral("AccordionTab{background-color:  #525252;}"));
    }
    return true;
}

bool UiOperationSequence::selectItemWidget(CoreUi::UiWidget* widget)
{
    // Selecting the current item again succeeds at once, without another round of deselecting and
    // selecting.
    if (widget == getCurrentItemWidget())
        return true;
    return CoreUi::UiContainerWidget::selectItemWidget(widget);
}

void UiOperationSequence::moveOperation(int theFromIndex, int theToIndex)
{
    auto descriptor = getOperationSequenceWidget();
    auto sequence = descriptor ? descriptor->getOperationSequence() : nullptr;
    // Negative positions must be stopped before the unsigned casts below, where -1 would turn into
    // 18446744073709551615.
    if (!sequence || descriptor->isConstant() || theFromIndex < 0 || theToIndex < 0)
        return;
    // The command records its move in the transactions of the model the sequence lies in.
    NReflection::MObject::Shared model = getModel();
    if (!model)
        model = sequence->getModel();
    // The fields are set before the task is created and validated, so that the check sees the
    // actual positions. If no command can be created, nothing happens.
    auto command = MObjectFactory::Singleton()->createCommand(sequence, "CMoveOperation", model);
    if (!command)
        return;
    command->setField("FromIndex", MIndex::Create(static_cast<uint64_t>(theFromIndex)));
    command->setField("ToIndex", MIndex::Create(static_cast<uint64_t>(theToIndex)));
    auto task = NProcess::MTask::Create(command);
    // A move the command refuses leaves the sequence and the panels as they are.
    if (command->validate(task))
        (void)command->execute(task);
}

} // namespace ProcessUi
