/*
 * Fills a QListWidget with one row per container item and hosts the item's own widget in its row.
 * A rebuild goes through doUpdate, while doAddItem and doRemoveItem change the rows of a single
 * object. A selection change in the view goes to listSelectionChanged, which first marks the row
 * widgets and then replaces the selection manager's record for the container.
 */
#include "CoreUi/UiListWidget.h"

#include "CoreUi/WSelectionManager.h"

#include <QHBoxLayout>
#include <QListWidget>
#include <QMenu>

namespace CoreUi {

using namespace NReflection;

UiListWidget::UiListWidget(QWidget* parent) : UiContainerWidget(parent), m_view(new QListWidget(this)) {}

bool UiListWidget::initialize()
{
    UiContainerWidget::initialize();
    m_view->clear();
    auto* layout = new QHBoxLayout();
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    setContentsMargins(0, 0, 0, 0);
    layout->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Expanding);
    setLayout(layout);
    m_view->setContextMenuPolicy(Qt::CustomContextMenu);
    m_view->setSelectionMode(QAbstractItemView::ExtendedSelection);
    layout->addWidget(m_view, 0);
    connect(m_view, &QWidget::customContextMenuRequested, this, &UiListWidget::contextMenuRequested);
    connect(m_view, &QListWidget::itemSelectionChanged, this, &UiListWidget::listSelectionChanged);
    return true;
}

WListWidget::Shared UiListWidget::getListWidget() const
{
    return std::dynamic_pointer_cast<WListWidget>(getWidget());
}

bool UiListWidget::doUpdate(const MObject::Shared&)
{
    // A rebuild starts from an empty view: the rows of the last one would otherwise stay beside the new ones.
    removeAllItemWidgets();
    if (m_view)
        m_view->clear();
    auto descriptor = getListWidget();
    return addContainerItems(descriptor ? descriptor->getContainer() : nullptr);
}

bool UiListWidget::doAddItem(NCore::Index theIndex, const NCore::String&, const MObject::Shared& theObject)
{
    // Only a null object counts as failure; an object for which no widget is made gets no row and
    // still returns true.
    if (!theObject)
        return false;
    // Made in the view's viewport, where the row's widget lives: moved there filled, it would be polished
    // again.
    QWidget* widget = createItemWidget(rowWidgetType(theObject), theObject, m_view->viewport());
    if (!widget)
        return true;
    auto* row = new QListWidgetItem();
    row->setSizeHint(widget->sizeHint());
    // An index past the end appends: with 3 rows, index 7 becomes 3. The row must be in the list
    // before setItemWidget can attach a widget to it.
    m_view->insertItem(qMin(static_cast<int>(theIndex), m_view->count()), row);
    m_view->setItemWidget(row, widget);
    return true;
}

bool UiListWidget::doRemoveItem(const NCore::String&, const MObject::Shared& theObject)
{
    // The index stays put after a removal because the next row moves into its place. With rows A,
    // B, B, removing B takes row 1 twice.
    for (int i = 0; i < m_view->count();) {
        QListWidgetItem* row = m_view->item(i);
        if (objectOf(m_view->itemWidget(row)) != theObject) {
            ++i;
            continue;
        }
        removeItemWidget(theObject);
        m_view->removeItemWidget(row);
        // takeItem gives up the view's ownership of the row, so it is deleted here.
        delete m_view->takeItem(i);
    }
    return true;
}

void UiListWidget::contextMenuRequested(const QPoint& pos)
{
    const QPoint global = m_view->viewport()->mapToGlobal(pos);
    const QModelIndex index = m_view->indexAt(pos);
    if (index.isValid()) {
        QListWidgetItem* row = m_view->item(index.row());
        // An existing selection is left as it is. Selecting the row emits itemSelectionChanged, so
        // the manager knows of it before the menu is filled.
        if (row && !row->isSelected() && m_view->selectedItems().isEmpty())
            row->setSelected(true);
    }
    showPopup(global);
}

bool UiListWidget::showPopup(const QPoint& globalPos)
{
    QMenu menu;
    fillContainerMenu(menu);
    menu.exec(globalPos);
    return true;
}

void UiListWidget::listSelectionChanged()
{
    QList<UiWidget*> chosen;
    for (QListWidgetItem* row : m_view->selectedItems())
        if (auto* widget = qobject_cast<UiWidget*>(m_view->itemWidget(row)))
            chosen.append(widget);
    // The signal does not tell which rows left the selection, so every row widget is deselected
    // before the chosen ones are selected again. With 5 rows and 2 chosen, that is five deselect
    // calls and two select calls.
    for (int i = 0; i < m_view->count(); ++i)
        if (auto* widget = qobject_cast<UiWidget*>(m_view->itemWidget(m_view->item(i))))
            widget->deselect();
    auto manager = getSelectionManager();
    auto descriptor = getWidget();
    MObject::Shared container = descriptor ? descriptor->getDataObject() : nullptr;
    if (manager)
        manager->deselectAll(container);
    auto selected = MObjectVector::Create();
    for (UiWidget* widget : chosen) {
        widget->select();
        if (auto object = objectOf(widget))
            selected->addItem(object);
    }
    // An empty selection leaves no record behind.
    if (manager && selected->getItemCount() > 0)
        manager->selectItems(container, selected);
}

} // namespace CoreUi
