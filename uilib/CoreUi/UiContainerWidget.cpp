/*
 * Keeps the widgets of a container's items and the selection among them. Signals of the
 * container's descriptor arrive at the virtual doXxx slots, which views override to build and drop
 * item widgets through the registry methods here. Clicks on registered widgets lead to
 * selectItemWidget, which changes the widgets and the selection manager together. The registry is
 * a map from item to widget plus a list that holds the display order, and both must change
 * together.
 */
#include "CoreUi/UiContainerWidget.h"

#include "CoreUi/UiAction.h"
#include "CoreUi/WObjectFactory.h"
#include "CoreUi/WSelectionManager.h"
#include "Reflection/AttributeKeys.h"
#include "Reflection/MIndex.h"

#include <QMenu>
#include <QMouseEvent>

#include <set>

namespace CoreUi {

using namespace NReflection;

UiContainerWidget::UiContainerWidget(QWidget* parent) : UiWidget(parent) {}

UiContainerWidget::~UiContainerWidget()
{
    // The derived parts are already destroyed here, so the virtual deselectItemWidget called on
    // the way is this class's own version, not an override.
    removeAllItemWidgets();
}

// Meant to run once per widget: these connections are not unique, so a second call would deliver
// each signal twice. The slots are virtual, so a connection made here reaches the override of the
// derived view. Without a container descriptor only the clicks are connected.
bool UiContainerWidget::initialize()
{
    UiWidget::initialize();
    if (auto descriptor = getContainerWidget()) {
        auto* source = descriptor.get();
        connect(source, &WContainerWidget::itemAdded, this, &UiContainerWidget::doAddItem);
        connect(source, &WContainerWidget::itemChanged, this, &UiContainerWidget::doUpdateItem);
        connect(source, &WContainerWidget::itemRemoved, this, &UiContainerWidget::doRemoveItem);
        connect(source, &WContainerWidget::itemSelected, this, &UiContainerWidget::doSelectItem);
        connect(source, &WContainerWidget::itemDeselected, this, &UiContainerWidget::doDeselectItem);
    }
    connect(this, &UiWidget::leftClicked, this, &UiContainerWidget::containerLeftClicked);
    connect(this, &UiWidget::rightClicked, this, &UiContainerWidget::containerRightClicked);
    return true;
}

bool UiContainerWidget::attachAction(UiAction* action)
{
    if (!action)
        return false;
    UiWidget::attachAction(action);
    return true;
}

WContainerWidget::Shared UiContainerWidget::getContainerWidget() const
{
    return std::dynamic_pointer_cast<WContainerWidget>(getWidget());
}

QList<QWidget*> UiContainerWidget::getItemWidgets()
{
    return m_itemWidgets;
}

MObject::Shared UiContainerWidget::objectOf(QWidget* widget)
{
    auto* uiWidget = qobject_cast<UiWidget*>(widget);
    auto descriptor = uiWidget ? uiWidget->getWidget() : nullptr;
    return descriptor ? descriptor->getDataObject() : nullptr;
}

std::shared_ptr<MType> UiContainerWidget::rowWidgetType(const MObject::Shared& item)
{
    if (auto type = getItemWidgetClass())
        return type;
    return WObjectFactory::Singleton()->findWidgetClass(item, Attribute::UIWidget, WWidget::Class());
}

bool UiContainerWidget::addContainerItems(const std::shared_ptr<IContainer>& container)
{
    if (!container)
        return false;
    const uint64_t count = container->count();
    // Null entries are skipped but still use up their position: for the entries a, null, c the
    // calls carry the positions 0 and 2, so a position always matches the container and not the
    // number of widgets built.
    for (uint64_t i = 0; i < count; ++i)
        if (auto item = container->get(i))
            doAddItem(i, MIndex::ToString(i), item);
    return true;
}

void UiContainerWidget::registerItemWidget(const MObject::Shared& item, QWidget* widget)
{
    // The map compares owners, not contents, so two equal but separate objects each have their own
    // entry. The key is a shared pointer and keeps the item alive until its entry is removed.
    m_items[item] = widget;
    if (auto* uiWidget = qobject_cast<UiWidget*>(widget)) {
        // A unique connection, so a widget that is registered again still handles each click once.
        connect(uiWidget, &UiWidget::leftClicked, this, &UiContainerWidget::itemLeftClicked,
                Qt::UniqueConnection);
        connect(uiWidget, &UiWidget::rightClicked, this, &UiContainerWidget::itemRightClicked,
                Qt::UniqueConnection);
    }
}

void UiContainerWidget::addItemWidget(const MObject::Shared& item, QWidget* widget)
{
    registerItemWidget(item, widget);
    m_itemWidgets.append(widget);
}

void UiContainerWidget::insertItemWidget(const MObject::Shared& item, QWidget* widget, int position)
{
    registerItemWidget(item, widget);
    // The position is clamped to the list: with three widgets, 7 appends at 3 and -1 inserts at 0.
    m_itemWidgets.insert(qBound(0, position, int(m_itemWidgets.size())), widget);
}

QWidget* UiContainerWidget::createItemWidget(const std::shared_ptr<MType>& widgetType,
                                             const MObject::Shared& item, QWidget* parent)
{
    QWidget* widget = WObjectFactory::Singleton()->instantiateWidget(widgetType, parent, item);
    // A widget that could not be made is not registered, so the registry holds no null from here
    // and the caller gets the null back.
    if (widget)
        addItemWidget(item, widget);
    return widget;
}

QWidget* UiContainerWidget::findItemWidget(const MObject::Shared& item) const
{
    auto it = m_items.find(item);
    return it != m_items.end() ? it->second : nullptr;
}

void UiContainerWidget::removeItemWidget(const MObject::Shared& item)
{
    if (QWidget* widget = findItemWidget(item))
        removeWidget(widget);
}

// Takes the widget out of the list and the map before deselecting it, so code that reacts to the
// deselection no longer finds it by its item. The widget itself lives on until control returns to
// the event loop. A widget that was never registered is deleted all the same.
bool UiContainerWidget::removeWidget(QWidget* widget)
{
    if (!widget)
        return false;
    m_itemWidgets.removeOne(widget);
    for (auto it = m_items.begin(); it != m_items.end(); ++it)
        if (it->second == widget) {
            // Erasing invalidates the iterator, so the loop has to end here.
            m_items.erase(it);
            break;
        }
    deselectItemWidget(qobject_cast<UiWidget*>(widget));
    widget->deleteLater();
    return true;
}

void UiContainerWidget::removeAllItemWidgets()
{
    for (auto& [item, widget] : m_items) {
        deselectItemWidget(qobject_cast<UiWidget*>(widget));
        widget->deleteLater();
    }
    m_itemWidgets.clear();
    m_items.clear();
    // Reset by hand because deselectItemWidget returns early, with the current item unchanged,
    // when there is no selection manager.
    m_current = nullptr;
}

bool UiContainerWidget::deselectAllItemWidgets()
{
    for (QWidget* widget : getItemWidgets())
        if (auto* uiWidget = qobject_cast<UiWidget*>(widget); uiWidget && uiWidget->isSelected())
            deselectItemWidget(uiWidget);
    return true;
}

// Moves the selection to the widget: the previous item is deselected in its widget and in the
// manager before the new one is selected. Without a selection manager nothing changes and the
// answer is false.
bool UiContainerWidget::selectItemWidget(UiWidget* widget)
{
    auto manager = getSelectionManager();
    if (!manager)
        return false;
    auto descriptor = getWidget();
    MObject::Shared container = descriptor ? descriptor->getDataObject() : nullptr;
    // A repeated click on the current item only raises it in the manager; deselecting and
    // selecting it again would send needless changes to whoever follows the selection.
    if (widget == m_current) {
        if (widget)
            manager->raiseItem(container, objectOf(widget));
        return true;
    }
    if (m_current) {
        UiWidget* previous = m_current;
        previous->deselect();
        manager->deselectItem(container, container);
        manager->deselectItem(container, objectOf(previous));
    }
    if (widget) {
        // Set before the manager is told, so a call that comes back for the same widget during
        // selectItem takes the short path above instead of selecting again.
        m_current = widget;
        widget->select();
        manager->selectItem(container, objectOf(widget));
    }
    return true;
}

bool UiContainerWidget::deselectItemWidget(UiWidget* widget)
{
    auto manager = getSelectionManager();
    if (!manager)
        return false;
    if (widget) {
        widget->deselect();
        if (auto descriptor = getWidget()) {
            MObject::Shared container = descriptor->getDataObject();
            manager->deselectItem(container, container);
            manager->deselectItem(container, objectOf(widget));
        }
    }
    if (widget == m_current)
        m_current = nullptr;
    return false;
}

void UiContainerWidget::itemLeftClicked(QMouseEvent*)
{
    // The widget is known only as the sender of the signal, so a direct call of this slot, without
    // a signal, does nothing.
    if (auto* widget = qobject_cast<UiWidget*>(sender()))
        selectItemWidget(widget);
}

void UiContainerWidget::itemRightClicked(QMouseEvent* e)
{
    auto* widget = qobject_cast<UiWidget*>(sender());
    if (!widget)
        return;
    // Selected before the menu opens, so the menu's commands meet the clicked item as the current
    // one.
    selectItemWidget(widget);
    widget->showPopup(e ? e->globalPosition().toPoint() : QPoint());
}

// The default handlers accept the notification and do nothing, so a view that inherits this one
// shows no item until it overrides it and registers a widget.
bool UiContainerWidget::doAddItem(NCore::Index, const NCore::String&, const MObject::Shared&)
{
    return true;
}

bool UiContainerWidget::doRemoveItem(const NCore::String&, const MObject::Shared&)
{
    return true;
}

bool UiContainerWidget::doUpdateItem(const NCore::String&, const MObject::Shared&)
{
    return true;
}

bool UiContainerWidget::doSelectItem(const NCore::String&, const MObject::Shared&)
{
    return true;
}

bool UiContainerWidget::doDeselectItem(const NCore::String&, const MObject::Shared&)
{
    return true;
}

bool UiContainerWidget::ensureItemVisible(const MObject::Shared&)
{
    return true;
}

// Shows the item here, then asks the enclosing container to show this container's own data object,
// and so on outwards. For a list inside a page inside a book, the list shows the item, the page
// the list and the book the page. The result tells only about this level.
bool UiContainerWidget::doEnsureItemVisible(const MObject::Shared& theObject)
{
    const bool shown = ensureItemVisible(theObject);
    if (UiWidget* parent = findParentOfClass(this, "CoreUi::UiContainerWidget"))
        if (auto* container = qobject_cast<UiContainerWidget*>(parent)) {
            auto descriptor = getWidget();
            container->doEnsureItemVisible(descriptor ? descriptor->getDataObject() : nullptr);
        }
    return shown;
}

// Collects the actions of the selected items with one action per command type. When three selected
// items each offer the same type of command, only the action of the first in list order is
// returned. A null filter lets every type through.
QList<QAction*> UiContainerWidget::getSelectedItemActions(const std::shared_ptr<MType>& filter)
{
    QList<QAction*> found;
    std::set<const MType*> taken;
    for (QWidget* widget : getItemWidgets()) {
        auto* uiWidget = qobject_cast<UiWidget*>(widget);
        if (!uiWidget || !uiWidget->isSelected())
            continue;
        for (QAction* action : uiWidget->getActions()) {
            auto* uiAction = qobject_cast<UiAction*>(action);
            auto command = uiAction && uiAction->getAction() ? uiAction->getCommand() : nullptr;
            if (!command)
                continue;
            auto type = command->getType();
            // Marked as taken before the filter is asked; the filter looks at the type alone, so a
            // later action of that type would get the same answer.
            if (!taken.insert(type.get()).second)
                continue;
            if (!filter || type->is(filter))
                found.append(action);
        }
    }
    return found;
}

QList<QAction*> UiContainerWidget::getVisibleSelectedItemActions()
{
    QList<QAction*> visible;
    for (QAction* action : getSelectedItemActions(nullptr)) {
        auto* uiAction = qobject_cast<UiAction*>(action);
        if (uiAction && uiAction->getAction() && !UiAction::isHidden(action))
            visible.append(action);
    }
    return visible;
}

bool UiContainerWidget::fillContainerMenu(QMenu& menu)
{
    const QList<QAction*> own = getVisibleActions();
    if (!own.isEmpty())
        addActionsToMenu(&menu, own);
    const QList<QAction*> ofItems = getVisibleSelectedItemActions();
    if (!ofItems.isEmpty()) {
        // Asks the menu itself, not the list of own actions, so no separator stands at the top
        // when nothing was added before it.
        if (!menu.actions().isEmpty())
            menu.addSeparator();
        addActionsToMenu(&menu, ofItems);
    }
    return !menu.actions().isEmpty();
}

bool UiContainerWidget::showPopup(const QPoint& globalPos)
{
    QMenu menu;
    if (!fillContainerMenu(menu))
        return false;
    return execMenu(menu, globalPos);
}

} // namespace CoreUi
