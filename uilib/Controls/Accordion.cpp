/*
 * Keeps a vertical column of sections above a stretch and turns mouse and drag events into
 * requests to reorder it. A press is remembered until the pointer leaves a small square around it;
 * if the press was on a section's header, a drag starts that carries the section's index. Drag
 * events pass through dragOver, which marks the gap under the pointer, and a drop passes through
 * dropAt, which works out the new index and emits itemMoved. Both find the gap with
 * findDropTarget, so the mark and the result agree. The layout's order is the only record of the
 * sections' places, and a drop leaves it unchanged.
 */
#include "Controls/Accordion.h"

#include "Controls/AccordionPanel.h"
#include "Controls/AccordionTab.h"
#include "Controls/DragPayload.h"

#include <QDataStream>
#include <QDrag>
#include <QDragEnterEvent>
#include <QMimeData>
#include <QMouseEvent>
#include <QStyle>
#include <QVBoxLayout>

#include <cstdlib>

namespace {

class AccordionRecord : public UiClassPrivate
{
public:
    QVBoxLayout* layout = nullptr;
};

// The drag starts only once the pointer has left this square around the press, whatever the platform's
// drag distance.
constexpr int DragThreshold = 5;

void restyle(QWidget* widget)
{
    // Qt does not evaluate style sheet rules again when a dynamic property changes; taking the
    // style off and putting it back makes it do so.
    widget->style()->unpolish(widget);
    widget->style()->polish(widget);
    widget->update();
}

} // namespace

Accordion::Accordion(QWidget* parent) : QWidget(parent), UiClass(std::make_unique<AccordionRecord>())
{
    auto* d = recordAs<AccordionRecord>();
    d->layout = new QVBoxLayout(this);
    d->layout->setContentsMargins(0, 0, 0, 0);
    d->layout->setSpacing(0);
    // Holds the accordion's minimum size to what its sections need, so that it cannot be squeezed
    // below them.
    d->layout->setSizeConstraint(QLayout::SetMinimumSize);
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Minimum);
    auto* spacer = new QWidget(this);
    spacer->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Expanding);
    // Sections are inserted with a stretch factor of 0, so this item takes the spare height and
    // the sections stay together at the top.
    d->layout->addWidget(spacer, 4);
    setAutoFillBackground(true);
    setAcceptDrops(true);
}

void Accordion::insertWidget(int index, QWidget* widget)
{
    widget->setParent(this);
    recordAs<AccordionRecord>()->layout->insertWidget(index, widget);
}

void Accordion::removeWidget(QWidget* widget)
{
    recordAs<AccordionRecord>()->layout->removeWidget(widget);
}

int Accordion::indexOf(QWidget* widget) const
{
    return widget ? recordAs<AccordionRecord>()->layout->indexOf(widget) : -1;
}

QList<QWidget*> Accordion::getWidgets() const
{
    QList<QWidget*> widgets;
    auto* layout = recordAs<AccordionRecord>()->layout;
    // The last layout item is the spacer, hence the bound one short of the count; an accordion
    // without sections gives an empty list.
    for (int i = 0; i + 1 < layout->count(); ++i)
        if (QWidget* widget = layout->itemAt(i)->widget())
            widgets.append(widget);
    return widgets;
}

QList<AccordionPanel*> Accordion::panels() const
{
    QList<AccordionPanel*> list;
    for (QWidget* widget : getWidgets())
        if (auto* panel = qobject_cast<AccordionPanel*>(widget))
            list.append(panel);
    return list;
}

AccordionPanel* Accordion::findHeaderAt(const QPoint& point, int& quadrant) const
{
    const QPoint global = mapToGlobal(point);
    for (AccordionPanel* panel : panels()) {
        AccordionTab* header = panel->getHeader();
        const QRect rect(panel->mapToGlobal(header->geometry().topLeft()), header->size());
        if (!rect.contains(global))
            continue;
        // For a header 200 wide and 30 high, a point 150 across and 20 down is in the lower right:
        // 2 + 1 = 3.
        const bool upper = global.y() < rect.top() + rect.height() / 2;
        const bool right = global.x() >= rect.left() + rect.width() / 2;
        quadrant = (upper ? 0 : 2) + (right ? 1 : 0);
        return panel;
    }
    return nullptr;
}

AccordionPanel* Accordion::findDropTarget(const QPoint& point, int& area) const
{
    const QPoint global = mapToGlobal(point);
    const QList<AccordionPanel*> list = panels();
    for (int i = 0; i < list.size(); ++i) {
        AccordionPanel* panel = list[i];
        const QRect rect(mapToGlobal(panel->geometry().topLeft()), panel->size());
        if (!rect.contains(global))
            continue;
        const int right = global.x() >= rect.left() + rect.width() / 2 ? 1 : 0;
        if (global.y() < rect.top() + rect.height() / 2) {
            area = right;
            return panel;
        }
        // The lower half of a section is the same gap as the upper half of the next, so the next
        // one is answered. With sections 100 high, a point at y 170 lies in the lower half of
        // section 1 and gives section 2 with area 0 or 1.
        if (i + 1 < list.size()) {
            area = right;
            return list[i + 1];
        }
        area = 2 + right;
        return panel;
    }
    return nullptr;
}

void Accordion::setDropIndicator(AccordionPanel* panel, int area)
{
    if (!panel || area < 0 || area > 3)
        return;
    // Only the edge is shown: the left and right areas of a gap look the same.
    panel->setProperty("drop-area", area <= 1 ? "top" : "bottom");
    restyle(panel);
}

void Accordion::clearDropIndicators()
{
    for (AccordionPanel* panel : panels()) {
        panel->setProperty("drop-area", QString());
        restyle(panel);
    }
}

QByteArray Accordion::sectionPayload(int index, const QPoint& offset)
{
    QByteArray bytes;
    QDataStream stream(&bytes, QIODevice::WriteOnly);
    // The index is written at a fixed width, and readSectionPayload must read the same types in
    // the same order.
    stream << static_cast<qint32>(index) << offset;
    return bytes;
}

bool Accordion::readSectionPayload(const QByteArray& bytes, int& index, QPoint& offset)
{
    QDataStream stream(bytes);
    qint32 read = 0;
    QPoint point;
    stream >> read >> point;
    // A short payload leaves the caller's index and offset untouched.
    if (stream.status() != QDataStream::Ok)
        return false;
    index = read;
    offset = point;
    return true;
}

bool Accordion::moveTarget(int from, const QPoint& point, int& target) const
{
    int area = -1;
    AccordionPanel* panel = findDropTarget(point, area);
    int to = indexOf(panel);
    if (!panel || to < 0)
        return false;
    // Here the gap lies after the last section, one past its index.
    if (area >= 2 && to < panels().size())
        ++to;
    if (from == to)
        return false;
    // Taking the section out shifts those after it up by one. Of three sections, the first dropped
    // on the lower half of the last has to = 3 and target 2; the last dropped on the upper half of
    // the first has target 0.
    target = from < to ? to - 1 : to;
    return true;
}

bool Accordion::dragOver(const QObject* source, const QMimeData* data, const QPoint& point)
{
    if (!dragAndDropEnabled)
        return false;
    // Cleared before the checks, so that a refused drag also removes the mark of the previous
    // move.
    clearDropIndicators();
    int area = -1;
    AccordionPanel* target = findDropTarget(point, area);
    if (!target || !data || !data->hasFormat(CoreUi::DragPayload::MimeType))
        return false;
    if (source == this)
        setDropIndicator(target, area);
    return true;
}

bool Accordion::dropAt(const QObject* source, const QMimeData* data, const QPoint& point)
{
    if (!dragAndDropEnabled)
        return false;
    clearDropIndicators();
    if (!data || !data->hasFormat(CoreUi::DragPayload::MimeType))
        return false;
    // A payload from elsewhere is accepted but emits nothing, since its index would not refer to
    // this column.
    if (source != this)
        return true;
    int from = -1;
    QPoint offset;
    int target = -1;
    if (readSectionPayload(data->data(CoreUi::DragPayload::MimeType), from, offset) &&
        moveTarget(from, point, target))
        emit itemMoved(from, target);
    return true;
}

void Accordion::handleDragOver(QDragMoveEvent* event)
{
    if (!dragAndDropEnabled)
        return;
    if (!dragOver(event->source(), event->mimeData(), event->position().toPoint())) {
        event->ignore();
        return;
    }
    if (event->source() == this) {
        // The drag proposes a copy by default, so a move has to be set explicitly for the
        // accordion's own sections.
        event->setDropAction(Qt::MoveAction);
        event->accept();
    } else {
        event->acceptProposedAction();
    }
}

void Accordion::dragEnterEvent(QDragEnterEvent* event)
{
    handleDragOver(event);
}

void Accordion::dragMoveEvent(QDragMoveEvent* event)
{
    handleDragOver(event);
}

void Accordion::dragLeaveEvent(QDragLeaveEvent* event)
{
    // The indicator of the last move stays until the next drag event over the accordion.
    if (dragAndDropEnabled)
        event->ignore();
}

void Accordion::dropEvent(QDropEvent* event)
{
    if (!dragAndDropEnabled)
        return;
    const bool own = event->source() == this;
    if (!dropAt(event->source(), event->mimeData(), event->position().toPoint())) {
        event->ignore();
        return;
    }
    if (own) {
        event->setDropAction(Qt::MoveAction);
        event->accept();
    } else {
        event->acceptProposedAction();
    }
}

void Accordion::mousePressEvent(QMouseEvent* event)
{
    if (event->button() == Qt::LeftButton) {
        m_pressed = true;
        m_pressPosition = event->pos();
    }
    QWidget::mousePressEvent(event);
}

void Accordion::mouseReleaseEvent(QMouseEvent* event)
{
    m_pressed = false;
    QWidget::mouseReleaseEvent(event);
}

void Accordion::mouseMoveEvent(QMouseEvent* event)
{
    const QPoint moved = m_pressPosition - event->pos();
    // Each axis is tested alone and strictly: 5 pixels do not start a drag, 6 do.
    if (m_pressed && (std::abs(moved.x()) > DragThreshold || std::abs(moved.y()) > DragThreshold)) {
        int quadrant = 0;
        // The header is looked up where the button went down, as the pointer may have left it by
        // now.
        if (AccordionPanel* panel = findHeaderAt(m_pressPosition, quadrant); panel && dragAndDropEnabled)
            startSectionDrag(panel, m_pressPosition - panel->pos());
    }
    QWidget::mouseMoveEvent(event);
}

void Accordion::startSectionDrag(AccordionPanel* panel, const QPoint& offset)
{
    auto* data = new QMimeData();
    data->setData(CoreUi::DragPayload::MimeType, sectionPayload(indexOf(panel), offset));
    auto* drag = new QDrag(this);
    drag->setMimeData(data);
    drag->setHotSpot(offset);
    // Blocks in exec until the drag ends, so a drop on this accordion is handled, and itemMoved
    // emitted, before this returns.
    drag->exec(Qt::CopyAction | Qt::MoveAction, Qt::CopyAction);
}
