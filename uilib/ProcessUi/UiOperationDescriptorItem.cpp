#include "ProcessUi/UiOperationDescriptorItem.h"

#include "Controls/DragPayload.h"
#include "Process/MOperationDescriptor.h"
#include "ProcessUi/OperationPanelSupport.h"
#include "Reflection/MType.h"

#include <QAction>
#include <QDragEnterEvent>
#include <QGridLayout>
#include <QLabel>
#include <QMimeData>
#include <QMouseEvent>

namespace ProcessUi {

using namespace NReflection;

bool UiOperationDescriptorItem::initialize()
{
    CoreUi::UiEntityWidget::initialize();
    m_grid = new QGridLayout();
    m_grid->setContentsMargins(0, 0, 0, 0);
    m_grid->setSpacing(5);
    setLayout(m_grid);
    setContentsMargins(3, 3, 3, 3);
    m_grid->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Expanding);
    setMinimumHeight(50);
    return true;
}

bool UiOperationDescriptorItem::doUpdate(const MObject::Shared&)
{
    resetState();
    auto widget = getDescriptorItemWidget();
    auto descriptor = widget ? widget->getOperationDescriptor() : nullptr;
    if (!descriptor || !m_grid)
        return false;
    const std::string label = widget->getLabel();
    QIcon icon;
    const bool hasIcon = widget->getIcon(icon);
    (void)widget->getDescription();
    // A tile is built once; a second update replaces what the first made.
    while (QLayoutItem* item = m_grid->takeAt(0)) {
        delete item->widget();
        delete item;
    }
    if (hasIcon) {
        auto* iconLabel = new QLabel();
        iconLabel->setPixmap(icon.pixmap(16, 16, QIcon::Normal, QIcon::Off));
        iconLabel->setSizePolicy(QSizePolicy::Minimum, QSizePolicy::Minimum);
        m_grid->addWidget(iconLabel, 0, 0, 2, 1, Qt::AlignRight | Qt::AlignTop);
    }
    m_titleLabel = new QLabel(QString::fromStdString(label));
    m_titleLabel->setObjectName("normal-hi-bold");
    m_titleLabel->setSizePolicy(QSizePolicy::Maximum, QSizePolicy::Minimum);
    m_grid->addWidget(m_titleLabel, 0, 1, 1, 1, Qt::AlignLeft | Qt::AlignTop);
    return true;
}

QMimeData* UiOperationDescriptorItem::createDragData() const
{
    auto widget = getDescriptorItemWidget();
    auto descriptor = widget ? widget->getOperationDescriptor() : nullptr;
    if (!descriptor)
        return nullptr;
    auto* data = new QMimeData();
    // The second text names nothing: drop data can be read by any application the drag passes over.
    CoreUi::DragPayload::put(data,
                             CoreUi::DragPayload::encodeObject(descriptor, CoreUi::DragPayload::OpaqueToken));
    return data;
}

QString UiOperationDescriptorItem::dragLabelText() const
{
    return m_titleLabel ? QStringLiteral("   ") + m_titleLabel->text() + QStringLiteral("   ") : QString();
}

void UiOperationDescriptorItem::runDrag(QMimeData* data)
{
    CoreUi::DragPayload::exec(this, data, dragLabelText());
}

void UiOperationDescriptorItem::mousePressEvent(QMouseEvent* event)
{
    // The actions must exist before the drop target looks for the create-operation command on the tile.
    (void)getActions();
    if (event->button() == Qt::LeftButton)
        if (QMimeData* data = createDragData())
            runDrag(data);
    event->accept();
}

void UiOperationDescriptorItem::mouseDoubleClickEvent(QMouseEvent* event)
{
    event->accept();
    if (QAction* action = findDefaultAction()) {
        (void)OperationPanelSupport::runOnSelectedDocument(this, action);
        emit accepted();
    } else
        emit rejected();
}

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
