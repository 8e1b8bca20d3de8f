/*
 * Links a widget to its descriptor and turns the descriptor's data object into command actions for
 * menus and tool bars. setWidget() comes before initialize(), which connects the descriptor's
 * signals to update_slot() and remove_slot(). getActions() creates the action list on demand and
 * keeps it; the queries filter that list, while the static lay-out functions take a given list,
 * split it by group if asked and place each action after prepareAction() has refreshed it. The
 * selection manager is looked up through the ancestors and then kept here; it supplies the model
 * and the context for the actions' tasks.
 */
#include "CoreUi/UiWidget.h"

#include "Command/MCommand.h"
#include "CoreUi/UiAction.h"
#include "CoreUi/UiContainerWidget.h"
#include "CoreUi/WAction.h"
#include "CoreUi/WObjectFactory.h"
#include "CoreUi/WSelectionManager.h"
#include "Model/MModel.h"
#include "Process/MProgressIndicator.h"
#include "Process/MProgressMonitor.h"
#include "Process/MTask.h"
#include "Reflection/AttributeKeys.h"
#include "Reflection/MObjectFactory.h"
#include "Reflection/MStringList.h"

#include <QCursor>
#include <QMenu>
#include <QMouseEvent>
#include <QToolBar>
#include <QToolButton>

#include <vector>

namespace CoreUi {

using namespace NReflection;

namespace {

// The command of an action, null for an action without one.
NCommand::MCommand::Shared commandOf(QAction* action)
{
    auto* uiAction = qobject_cast<UiAction*>(action);
    auto descriptor = uiAction ? uiAction->getAction() : nullptr;
    return descriptor ? descriptor->getCommand() : nullptr;
}

// An action without a command and a command whose type has an empty group both give an empty
// string, so callers test commandOf() as well.
std::string groupOf(QAction* action)
{
    auto command = commandOf(action);
    auto type = command ? command->getType() : nullptr;
    return type ? type->getTypeGroupValue() : std::string();
}

} // namespace

UiWidget::UiWidget(QWidget* parent) : QWidget(parent) {}

UiWidget::~UiWidget()
{
    m_selectionManager.reset();
    m_actions.clear();
    m_widget.reset();
}

MObject::Shared UiWidget::getObject() const
{
    return m_widget;
}

bool UiWidget::initialize()
{
    setContextMenuPolicy(Qt::CustomContextMenu);
    if (m_widget) {
        connect(m_widget.get(), &WWidget::objectChanged, this, &UiWidget::update_slot);
        connect(m_widget.get(), &WWidget::objectRemoved, this, &UiWidget::remove_slot);
    }
    return true;
}

void UiWidget::setWidget(const WWidget::Shared& widget)
{
    m_widget = widget;
    if (widget && widget->getQObject() != this)
        widget->setQObject(this);
}

WWidget::Shared UiWidget::getWidget() const
{
    return m_widget;
}

// False just for a null action; one without a descriptor counts as attached. The task gets the
// selection context only when a manager is found at this time.
bool UiWidget::attachAction(UiAction* action)
{
    if (!action)
        return false;
    auto descriptor = action->getAction();
    if (!descriptor)
        return true;
    descriptor->setWidget(m_widget);
    if (auto task = descriptor->getTask())
        if (auto manager = getSelectionManager())
            task->setContext(manager->getContext());
    return true;
}

QList<QAction*>& UiWidget::getActions()
{
    // Runs while the list is empty, so an object that yields no actions is asked again at each
    // call, and a filled list stays until resetState().
    if (m_actions.isEmpty() && m_widget) {
        if (auto object = m_widget->getDataObject()) {
            auto manager = getSelectionManager();
            MObject::Shared owner = manager ? MObject::Shared(manager->getModel()) : nullptr;
            for (QAction* action : WObjectFactory::Singleton()->createActions(object, this, owner)) {
                m_actions.append(action);
                attachAction(qobject_cast<UiAction*>(action));
            }
        }
    }
    return m_actions;
}

bool UiWidget::resetState()
{
    // Empties the list, so the next getActions() builds it anew for the data object of that time.
    m_actions.clear();
    m_selected = false;
    m_updating = false;
    return false;
}

std::shared_ptr<WSelectionManager> UiWidget::getSelectionManager()
{
    if (m_selectionManager)
        return m_selectionManager;
    // Walks outwards and stops at the nearest ancestor that holds a manager itself. Asking
    // getSelectionManager() there instead would store the manager in the ancestors on the way too.
    // When none has one, nothing is kept and the next call searches again.
    for (UiWidget* ancestor = findParentOfClass(this, "CoreUi::UiWidget"); ancestor;
         ancestor = findParentOfClass(ancestor, "CoreUi::UiWidget")) {
        if (auto manager = ancestor->ownSelectionManager()) {
            setSelectionManager(manager);
            return manager;
        }
    }
    return nullptr;
}

// A null manager is ignored, so a manager once set can be replaced but not cleared here. The
// descriptor takes over the manager's context, and observes it only if setObservesContext(true)
// came before this call.
void UiWidget::setSelectionManager(const std::shared_ptr<WSelectionManager>& manager)
{
    if (!manager)
        return;
    m_selectionManager = manager;
    if (!m_widget)
        return;
    auto context = manager->getContext();
    m_widget->setContext(context);
    if (m_observesContext && context)
        context->addObserver(m_widget);
}

void UiWidget::select()
{
    m_selected = true;
    onSelected();
}

void UiWidget::deselect()
{
    m_selected = false;
    onDeselected();
}

bool UiWidget::isObjectHidden() const
{
    return m_widget && m_widget->isHidden();
}

std::shared_ptr<NModel::MModel> UiWidget::getModel()
{
    auto manager = getSelectionManager();
    return manager ? manager->getModel() : nullptr;
}

// The search begins at the parent, so the object itself is never the answer. The class name must
// carry its namespace, as in "CoreUi::UiWidget", since Qt compares it with the name in the
// meta-object. Parents of other classes in between are passed over.
UiWidget* UiWidget::findParentOfClass(const QObject* object, const char* className)
{
    for (QObject* parent = object ? object->parent() : nullptr; parent; parent = parent->parent())
        if (parent->inherits(className))
            return qobject_cast<UiWidget*>(parent);
    return nullptr;
}

bool UiWidget::doUpdate(const MObject::Shared&)
{
    return true;
}

bool UiWidget::doRemove(const MObject::Shared&)
{
    return true;
}

bool UiWidget::prepareInputWidget()
{
    return true;
}

// Looks at the direct parent and no further: a plain widget between this one and the container
// gives null.
UiContainerWidget* UiWidget::getParentContainer() const
{
    QObject* parent = this->parent();
    return parent && parent->inherits("CoreUi::UiContainerWidget") ? qobject_cast<UiContainerWidget*>(parent)
                                                                   : nullptr;
}

// A nested call, made while doUpdate() is still running, returns false and its object is dropped,
// not queued. This stops an update that sets off objectChanged again from recursing.
bool UiWidget::update_slot(const MObject::Shared& theObject)
{
    if (m_updating)
        return false;
    m_updating = true;
    const bool result = doUpdate(theObject);
    m_updating = false;
    return result;
}

bool UiWidget::remove_slot(const MObject::Shared& theObject)
{
    return doRemove(theObject);
}

bool UiWidget::showPopup_slot(const QPoint& globalPos)
{
    return showPopup(globalPos);
}

void UiWidget::mousePressEvent(QMouseEvent* event)
{
    m_pressed = true;
    m_pressPosition = event->position().toPoint();
    QWidget::mousePressEvent(event);
}

void UiWidget::mouseReleaseEvent(QMouseEvent* event)
{
    // A release counts as a click just when the press came to this widget as well; the middle
    // button ends the press without a signal.
    if (m_pressed) {
        if (event->button() == Qt::RightButton)
            emit rightClicked(event);
        else if (event->button() == Qt::LeftButton)
            emit leftClicked(event);
        m_pressed = false;
    }
    QWidget::mouseReleaseEvent(event);
}

QAction* UiWidget::findActionByType(const std::shared_ptr<MType>& type)
{
    if (!type)
        return nullptr;
    for (QAction* action : getActions()) {
        auto command = commandOf(action);
        if (command && command->getType()->is(type))
            return action;
    }
    return nullptr;
}

QAction* UiWidget::findDefaultAction()
{
    for (QAction* action : getActions()) {
        auto command = commandOf(action);
        if (command && readBooleanDecoration(command, Attribute::ConstraintDefault))
            return action;
    }
    return nullptr;
}

QList<QAction*> UiWidget::getActionsOfType(const std::shared_ptr<MType>& type)
{
    QList<QAction*> found;
    if (!type)
        return found;
    for (QAction* action : getActions()) {
        auto command = commandOf(action);
        if (command && command->getType()->is(type))
            found.append(action);
    }
    return found;
}

QList<QAction*> UiWidget::getActionsForType(const std::shared_ptr<MType>& type)
{
    QList<QAction*> found;
    if (!type)
        return found;
    for (QAction* action : getActions()) {
        auto command = commandOf(action);
        if (command && command->getType()->getAssociateOfTypeRec(type))
            found.append(action);
    }
    return found;
}

// Results follow the order of the names, then list order. Unknown class names are skipped, and an
// action matching two names is listed twice: a name given twice doubles its actions.
QList<QAction*> UiWidget::getActionsByNames(const std::shared_ptr<MStringList>& names)
{
    QList<QAction*> found;
    if (!names)
        return found;
    for (const std::string& name : names->getVector()) {
        auto type = MObjectFactory::findClass(name);
        if (!type)
            continue;
        found.append(getActionsOfType(type));
    }
    return found;
}

QList<QAction*> UiWidget::getVisibleActions()
{
    QList<QAction*> visible;
    for (QAction* action : getActions()) {
        auto* uiAction = qobject_cast<UiAction*>(action);
        // Tests for a descriptor, not a command, so an action without a command can pass here; the
        // grouping functions drop it later.
        if (uiAction && uiAction->getAction() && !UiAction::isHidden(action))
            visible.append(action);
    }
    return visible;
}

QList<QAction*> UiWidget::getActionsOfGroup(const QList<QAction*>& actions, const std::string& group)
{
    QList<QAction*> found;
    for (QAction* action : actions)
        if (commandOf(action) && groupOf(action) == group)
            found.append(action);
    return found;
}

// Groups come in order of first appearance, each once: actions of the groups edit, view, edit give
// edit, view. That order decides the order of the sections in a menu.
std::shared_ptr<MStringList> UiWidget::getActionGroups(const QList<QAction*>& actions)
{
    auto groups = MStringList::Create();
    for (QAction* action : actions) {
        if (!commandOf(action))
            continue;
        const std::string group = groupOf(action);
        if (!groups->contains(group))
            groups->getVector().push_back(group);
    }
    return groups;
}

namespace {

// The steps every lay-out of one action takes first: the monitor follows the command's progress and the
// action shows the command's state now. False for an action that is then left out.
bool prepareAction(QAction* action, const std::shared_ptr<NProcess::MProgressMonitor>& monitor)
{
    auto* uiAction = qobject_cast<UiAction*>(action);
    auto descriptor = uiAction ? uiAction->getAction() : nullptr;
    if (!descriptor)
        return false;
    if (monitor)
        if (auto task = descriptor->getTask())
            if (auto indicator = task->getProgressIndicator())
                indicator->addProgressMonitor(monitor);
    // update() comes before the hidden test so that the test sees the action's present state.
    uiAction->update();
    return !UiAction::isHidden(action);
}

} // namespace

void UiWidget::addActionToMenu(QMenu* menu, QAction* action,
                               const std::shared_ptr<NProcess::MProgressMonitor>& monitor)
{
    if (!menu || !action || !prepareAction(action, monitor))
        return;
    QMenu* target = menu;
    QString group;
    if (auto* uiAction = qobject_cast<UiAction*>(action); uiAction && uiAction->getGroup(group)) {
        // A dotted group names a path of submenus: "File.Export" puts the action into Export
        // inside File, and a later "File.Import" reuses File. Empty parts are skipped, so
        // "File..Export" is the same path.
        for (const QString& segment : group.split('.', Qt::SkipEmptyParts)) {
            QMenu* inner = nullptr;
            // Submenus are found again by object name among direct children, so one of the same
            // name deeper down is not mistaken for this level.
            for (QMenu* child : target->findChildren<QMenu*>(QString(), Qt::FindDirectChildrenOnly))
                if (child->objectName() == segment) {
                    inner = child;
                    break;
                }
            if (!inner) {
                inner = target->addMenu(segment);
                inner->setObjectName(segment);
            }
            target = inner;
        }
    }
    target->addAction(action);
}

void UiWidget::addActionToToolBar(QToolBar* toolBar, QAction* action,
                                  const std::shared_ptr<NProcess::MProgressMonitor>& monitor)
{
    if (!toolBar || !action || !prepareAction(action, monitor))
        return;
    toolBar->addAction(action);
    QString caption;
    auto* uiAction = qobject_cast<UiAction*>(action);
    // The button exists once the action is in the tool bar, hence the lookup after addAction(). An
    // action without a caption keeps the bar's own button style.
    if (auto* button = qobject_cast<QToolButton*>(toolBar->widgetForAction(action));
        button && uiAction && uiAction->getCaption(caption)) {
        // A tool button takes its text from the action's icon text again at every change of the action
        // (the heartbeat's enabling, for one): a text set on the button alone would be lost then.
        action->setIconText(caption);
        button->setText(caption);
        button->setToolButtonStyle(Qt::ToolButtonTextBesideIcon);
    }
}

void UiWidget::addActionGroup(QMenu* menu, QToolBar* toolBar, const QList<QAction*>& actions,
                              const std::shared_ptr<NProcess::MProgressMonitor>& monitor)
{
    if (actions.isEmpty())
        return;
    // The separator goes before a group, and only if something is there already, so a bar or menu
    // does not begin with one.
    if (toolBar && !toolBar->actions().isEmpty())
        toolBar->addSeparator();
    if (menu && !menu->actions().isEmpty())
        menu->addSeparator();
    for (QAction* action : actions) {
        if (!commandOf(action))
            continue;
        if (toolBar)
            addActionToToolBar(toolBar, action, monitor);
        if (menu)
            addActionToMenu(menu, action, monitor);
    }
}

void UiWidget::addActionsOfGroup(QMenu* menu, QToolBar* toolBar, const QList<QAction*>& actions,
                                 const std::string& group,
                                 const std::shared_ptr<NProcess::MProgressMonitor>& monitor)
{
    const QList<QAction*> ofGroup = getActionsOfGroup(actions, group);
    if (!ofGroup.isEmpty())
        addActionGroup(menu, toolBar, ofGroup, monitor);
}

// Grouped, the actions are gathered by group with separators between: visible actions of edit,
// view, edit become two edit actions, a separator and the view action, and actions without a
// command drop out. Ungrouped, they keep list order without separators, and one with a descriptor
// but no command can stay.
void UiWidget::populateActions(QMenu* menu, QToolBar* toolBar, const QList<QAction*>& actions,
                               const std::shared_ptr<NProcess::MProgressMonitor>& monitor, bool grouped)
{
    if (grouped) {
        // The list is held here: a loop over a member of the temporary would outlive it.
        const auto groups = getActionGroups(actions);
        for (const std::string& group : groups->getVector())
            addActionsOfGroup(menu, toolBar, actions, group, monitor);
        return;
    }
    for (QAction* action : actions) {
        if (toolBar)
            addActionToToolBar(toolBar, action, monitor);
        if (menu)
            addActionToMenu(menu, action, monitor);
    }
}

void UiWidget::addActionsToMenu(QMenu* menu, const QList<QAction*>& actions,
                                const std::shared_ptr<NProcess::MProgressMonitor>& monitor)
{
    populateActions(menu, nullptr, actions, monitor, true);
}

void UiWidget::addActionsToToolBar(QToolBar* toolBar, const QList<QAction*>& actions,
                                   const std::shared_ptr<NProcess::MProgressMonitor>& monitor)
{
    if (toolBar)
        populateActions(nullptr, toolBar, actions, monitor, true);
}

bool UiWidget::fillPopupMenu(QMenu& menu)
{
    // Takes in the nearest UiWidget ancestor alone; what lies further out adds nothing to the
    // menu.
    if (UiWidget* ancestor = findParentOfClass(this, "CoreUi::UiWidget")) {
        const QList<QAction*> inherited = ancestor->getVisibleActions();
        const auto groups = getActionGroups(inherited);
        for (const std::string& group : groups->getVector())
            addActionGroup(&menu, nullptr, getActionsOfGroup(inherited, group), nullptr);
    }
    const QList<QAction*> own = getVisibleActions();
    if (!own.isEmpty()) {
        if (!menu.actions().isEmpty())
            menu.addSeparator();
        const auto groups = getActionGroups(own);
        for (const std::string& group : groups->getVector())
            addActionGroup(&menu, nullptr, getActionsOfGroup(own, group), nullptr);
    }
    return !menu.actions().isEmpty();
}

bool UiWidget::execMenu(QMenu& menu, const QPoint& position)
{
    if (menu.actions().isEmpty())
        return false;
    menu.exec(position);
    return true;
}

bool UiWidget::showPopup(const QPoint&)
{
    // The given position is not used; the menu opens at the cursor. The actions outlive the menu,
    // which owns its submenus but not the actions added to it.
    QMenu menu;
    if (!fillPopupMenu(menu))
        return false;
    return execMenu(menu, QCursor::pos());
}

} // namespace CoreUi
