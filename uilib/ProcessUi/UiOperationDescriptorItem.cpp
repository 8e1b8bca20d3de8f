/*
 * Fills a library tile with an operation's icon and title and makes it a drag source but not a
 * drop target. doUpdate rebuilds the grid's content from the descriptor; a press prepares the
 * tile's actions and then hands over to the drag of UiLibraryTile, which asks draggedObject for
 * the descriptor.
 */
#include "ProcessUi/UiOperationDescriptorItem.h"

#include "Process/MOperationDescriptor.h"
#include "Reflection/MType.h"

#include <QDragEnterEvent>
#include <QGridLayout>
#include <QLabel>
#include <QMouseEvent>

namespace ProcessUi {

using namespace NReflection;

bool UiOperationDescriptorItem::doUpdate(const MObject::Shared&)
{
    resetState();
    auto widget = getDescriptorItemWidget();
    auto descriptor = widget ? widget->getOperationDescriptor() : nullptr;
    QGridLayout* const tileGrid = grid();
    // The grid is null until initialize has run, so an update before that fails.
    if (!descriptor || !tileGrid)
        return false;
    const std::string label = widget->getLabel();
    QIcon icon;
    const bool hasIcon = widget->getIcon(icon);
    (void)widget->getDescription();
    // A tile is built once; a second update replaces what the first made.
    while (QLayoutItem* item = tileGrid->takeAt(0)) {
        // A layout item does not own its widget, so both are deleted. An item without a widget
        // gives null here, which delete accepts; m_titleLabel clears itself when its label goes.
        delete item->widget();
        delete item;
    }
    if (hasIcon) {
        auto* iconLabel = new QLabel();
        iconLabel->setPixmap(icon.pixmap(16, 16, QIcon::Normal, QIcon::Off));
        iconLabel->setSizePolicy(QSizePolicy::Minimum, QSizePolicy::Minimum);
        // The icon spans two rows of column 0. The title stays in column 1 even when there is no
        // icon.
        tileGrid->addWidget(iconLabel, 0, 0, 2, 1, Qt::AlignRight | Qt::AlignTop);
    }
    m_titleLabel = new QLabel(QString::fromStdString(label));
    m_titleLabel->setObjectName("normal-hi-bold");
    m_titleLabel->setSizePolicy(QSizePolicy::Maximum, QSizePolicy::Minimum);
    tileGrid->addWidget(m_titleLabel, 0, 1, 1, 1, Qt::AlignLeft | Qt::AlignTop);
    return true;
}

std::shared_ptr<MObject> UiOperationDescriptorItem::draggedObject() const
{
    auto widget = getDescriptorItemWidget();
    return widget ? widget->getOperationDescriptor() : nullptr;
}

void UiOperationDescriptorItem::mousePressEvent(QMouseEvent* event)
{
    // The actions must exist before the drop target looks for the create-operation command on the tile.
    (void)getActions();
    // Returns after the drag has ended. The press is then accepted and so does not travel on to
    // the parent widget.
    dragOnLeftPress(event);
    event->accept();
}

// An ignored drag enter is offered to the parent widgets, so a surrounding widget can take the
// drop instead of the tile.
void UiOperationDescriptorItem::dragEnterEvent(QDragEnterEvent* event)
{
    event->ignore();
}

void UiOperationDescriptorItem::dragMoveEvent(QDragMoveEvent* event)
{
    event->ignore();
}

void UiOperationDescriptorItem::dropEvent(QDropEvent* event)
{
    event->ignore();
}

} // namespace ProcessUi
