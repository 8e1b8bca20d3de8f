/*
 * Gives library tiles their grid, their drag and their double click. A subclass supplies the
 * object and the label; dragOnLeftPress, which the subclass calls from its press handler, packs
 * the object with createDragData and hands it to runDrag. The grid exists from initialize on, so
 * labels can be added after that.
 */
#include "ProcessUi/UiLibraryTile.h"

#include "Controls/DragPayload.h"
#include "ProcessUi/OperationPanelSupport.h"

#include <QAction>
#include <QGridLayout>
#include <QLabel>
#include <QMimeData>
#include <QMouseEvent>

namespace ProcessUi {

bool UiLibraryTile::initialize()
{
    CoreUi::UiEntityWidget::initialize();
    m_grid = new QGridLayout();
    m_grid->setContentsMargins(0, 0, 0, 0);
    m_grid->setSpacing(5);
    m_grid->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    setLayout(m_grid);
    setContentsMargins(3, 3, 3, 3);
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Expanding);
    setMinimumHeight(50);
    return true;
}

QMimeData* UiLibraryTile::createDragData() const
{
    const auto object = draggedObject();
    if (!object)
        return nullptr;
    auto* data = new QMimeData();
    CoreUi::DragPayload::put(data,
                             CoreUi::DragPayload::encodeObject(object, CoreUi::DragPayload::OpaqueToken));
    return data;
}

// Three spaces on either side pad the text; without a label the result is a null string.
QString UiLibraryTile::dragLabelText() const
{
    const QLabel* label = dragLabel();
    return label ? QStringLiteral("   ") + label->text() + QStringLiteral("   ") : QString();
}

// Tests the button that caused the event, so a right press while the left is held starts no drag.
// Without an object there is no payload and no drag either.
void UiLibraryTile::dragOnLeftPress(QMouseEvent* event)
{
    if (event->button() == Qt::LeftButton)
        if (QMimeData* data = createDragData())
            runDrag(data);
}

void UiLibraryTile::runDrag(QMimeData* data)
{
    CoreUi::DragPayload::exec(this, data, dragLabelText());
}

// The signals tell whether a default action was found; the result of running it is not passed on.
void UiLibraryTile::mouseDoubleClickEvent(QMouseEvent* event)
{
    event->accept();
    if (QAction* action = findDefaultAction()) {
        (void)OperationPanelSupport::runOnSelectedDocument(this, action);
        emit accepted();
    } else
        emit rejected();
}

} // namespace ProcessUi
