/*
 * Builds one row per item of the descriptor's container and hosts the item's widget in column 0 of
 * that row. A row holds no reference to its item: findRow() compares the data object of each
 * hosted widget's descriptor, and adding under a parent, removing and updating rely on that
 * search. initialize() creates the view and has to run first; doUpdate() then empties it and hands
 * the container to addContainerItems(). In the other direction, the view's selection goes to the
 * selection manager.
 */
#include "CoreUi/UiTreeWidget.h"

#include "CoreUi/WDirectoryItemWidget.h"
#include "CoreUi/WSelectionManager.h"
#include "Reflection/MDirectory.h"

#include <QHBoxLayout>
#include <QHeaderView>
#include <QTreeWidget>

#include <functional>

namespace CoreUi {

using namespace NReflection;

namespace {

// Compares by identity, the row itself before its children. A row without a UiWidget matches
// nothing, yet its children are still searched.
QTreeWidgetItem* searchRows(QTreeWidget* view, QTreeWidgetItem* row, const MObject::Shared& item)
{
    auto* widget = qobject_cast<UiWidget*>(view->itemWidget(row, 0));
    auto descriptor = widget ? widget->getWidget() : nullptr;
    if (descriptor && descriptor->getDataObject() == item)
        return row;
    for (int i = 0; i < row->childCount(); ++i)
        if (QTreeWidgetItem* found = searchRows(view, row->child(i), item))
            return found;
    return nullptr;
}

} // namespace

bool UiTreeWidget::initialize()
{
    UiContainerWidget::initialize();
    auto* layout = new QHBoxLayout();
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    setContentsMargins(0, 0, 0, 0);
    layout->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Expanding);
    setLayout(layout);
    m_view = new QTreeWidget(this);
    m_view->setContextMenuPolicy(Qt::CustomContextMenu);
    m_view->setSelectionMode(QAbstractItemView::ExtendedSelection);
    m_view->header()->close();
    layout->addWidget(m_view, 0);
    connect(m_view, &QWidget::customContextMenuRequested, this, &UiTreeWidget::contextMenuRequested);
    connect(m_view, &QTreeWidget::itemSelectionChanged, this, &UiTreeWidget::listSelectionChanged);
    return true;
}

WTreeWidget::Shared UiTreeWidget::getTreeWidget() const
{
    return std::dynamic_pointer_cast<WTreeWidget>(getWidget());
}

std::shared_ptr<MType> UiTreeWidget::getDirectoryItemWidgetType()
{
    return WDirectoryItemWidget::Class();
}

bool UiTreeWidget::doUpdate(const MObject::Shared&)
{
    // A rebuild starts from an empty view: the rows of the last one would otherwise stay beside the new ones.
    removeAllItemWidgets();
    if (m_view)
        m_view->clear();
    auto descriptor = getTreeWidget();
    return addContainerItems(descriptor ? descriptor->getContainer() : nullptr);
}

QTreeWidgetItem* UiTreeWidget::findRow(const MObject::Shared& item) const
{
    if (!m_view || !item)
        return nullptr;
    for (int i = 0; i < m_view->topLevelItemCount(); ++i)
        if (QTreeWidgetItem* found = searchRows(m_view, m_view->topLevelItem(i), item))
            return found;
    return nullptr;
}

bool UiTreeWidget::doAddItem(NCore::Index theIndex, const NCore::String&, const MObject::Shared& theObject)
{
    if (!theObject || !m_view)
        return false;
    const bool directory = theObject->getType()->is(MDirectory::Class());
    QWidget* widget =
        createItemWidget(directory ? getDirectoryItemWidgetType() : rowWidgetType(theObject), theObject);
    // An item that gets no widget is left out without failing the add, so later indexes can be
    // larger than the row count.
    if (!widget)
        return true;
    widget->setParent(this);
    auto* row = new QTreeWidgetItem();
    if (directory)
        row->setFlags(row->flags() | Qt::ItemIsEditable);
    else
        row->setSizeHint(0, widget->sizeHint());
    auto descriptor = getTreeWidget();
    // The parent must already have its row, or the item lands at the top level.
    QTreeWidgetItem* parentRow = descriptor ? findRow(descriptor->getParentOf(theObject)) : nullptr;
    const int position = static_cast<int>(theIndex);
    // The position is cut to the end of the siblings: index 5 under a parent with 3 rows inserts
    // at 3.
    if (parentRow)
        parentRow->insertChild(qMin(position, parentRow->childCount()), row);
    else
        m_view->insertTopLevelItem(qMin(position, m_view->topLevelItemCount()), row);
    // The row has to be in the view before a widget can be set on it or it can be expanded; the
    // view owns the widget from here on.
    m_view->setItemWidget(row, 0, widget);
    if (directory)
        row->setExpanded(true);
    return true;
}

bool UiTreeWidget::doRemoveItem(const NCore::String&, const MObject::Shared& theObject)
{
    QTreeWidgetItem* row = findRow(theObject);
    if (!row)
        return false;
    auto descriptor = getTreeWidget();
    QTreeWidgetItem* parentRow = descriptor ? findRow(descriptor->getParentOf(theObject)) : nullptr;
    if (parentRow)
        parentRow->removeChild(row);
    else
        m_view->takeTopLevelItem(m_view->indexOfTopLevelItem(row));
    m_view->removeItemWidget(row, 0);
    removeItemWidget(theObject);
    // A row taken out of the tree belongs to the caller, so it is deleted here, and its child rows
    // with it.
    delete row;
    return true;
}

bool UiTreeWidget::doUpdateItem(const NCore::String&, const MObject::Shared& theObject)
{
    QTreeWidgetItem* row = findRow(theObject);
    auto* widget = row ? qobject_cast<UiWidget*>(m_view->itemWidget(row, 0)) : nullptr;
    if (!widget)
        return false;
    // Goes through update_slot() for its guard against nested updates; its answer is not passed
    // on.
    widget->update_slot(theObject);
    return true;
}

void UiTreeWidget::contextMenuRequested(const QPoint& pos)
{
    const QPoint global = m_view->viewport()->mapToGlobal(pos);
    const QModelIndex index = m_view->indexAt(pos);
    if (index.isValid()) {
        QTreeWidgetItem* row = m_view->itemAt(pos);
        // An existing selection is kept, so the menu can act on several rows; the row under the
        // cursor is selected just when nothing is.
        if (row && !row->isSelected() && m_view->selectedItems().isEmpty())
            row->setSelected(true);
    }
    showPopup(global);
}

void UiTreeWidget::listSelectionChanged()
{
    auto manager = getSelectionManager();
    auto descriptor = getWidget();
    if (!manager || !descriptor || m_mirroring)
        return;
    m_mirroring = true;
    MObject::Shared container = descriptor->getDataObject();
    // Clearing first makes the new selection a replacement, not an addition; with no row selected,
    // the clearing is the whole result.
    manager->deselectAll(container);
    auto selected = MObjectVector::Create();
    for (QTreeWidgetItem* row : m_view->selectedItems()) {
        auto* widget = qobject_cast<UiWidget*>(m_view->itemWidget(row, 0));
        auto rowDescriptor = widget ? widget->getWidget() : nullptr;
        if (auto object = rowDescriptor ? rowDescriptor->getDataObject() : nullptr)
            selected->addItem(object);
    }
    if (selected->getItemCount() > 0)
        manager->selectItems(container, selected);
    m_mirroring = false;
}

} // namespace CoreUi
