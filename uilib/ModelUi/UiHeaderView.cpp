/*
 * Keeps a list of child widgets aligned with the sections of a header. Entries are found by
 * logical index, so a dragged section keeps its widget while its place on screen changes. A resize
 * or move lays out again from the first visual position it affects, whereas scrolling emits
 * neither signal and needs a call to placeSectionWidgets.
 */
#include "ModelUi/UiHeaderView.h"

namespace ModelUi {

UiHeaderView::UiHeaderView(QWidget* parent, bool horizontal)
    : QHeaderView(horizontal ? Qt::Horizontal : Qt::Vertical, parent), m_horizontal(horizontal)
{
    connect(this, &QHeaderView::sectionResized, this, [this](int i, int, int) { handleSectionResized(i); });
    connect(this, &QHeaderView::sectionMoved, this, &UiHeaderView::handleSectionMoved);
}

UiHeaderView::~UiHeaderView() = default;

void UiHeaderView::insertSectionWidget(int index, QWidget* widget)
{
    if (!widget)
        return;
    widget->setParent(this);
    // The index is clamped: with two entries, 7 appends and -3 inserts at the front.
    m_sectionWidgets.insert(qBound(0, index, int(m_sectionWidgets.size())), widget);
    widget->show();
}

void UiHeaderView::removeSectionWidget(int index)
{
    delete takeSectionWidget(index);
}

QWidget* UiHeaderView::takeSectionWidget(int index)
{
    if (index < 0 || index >= m_sectionWidgets.size())
        return nullptr;
    // The widget stays a child of this header, still visible, until the caller deletes or
    // reparents it.
    return m_sectionWidgets.takeAt(index);
}

QWidget* UiHeaderView::sectionWidget(int index) const
{
    return index >= 0 && index < m_sectionWidgets.size() ? m_sectionWidgets.at(index) : nullptr;
}

void UiHeaderView::placeSectionWidget(int logicalIndex)
{
    QWidget* widget = sectionWidget(logicalIndex);
    if (!widget)
        return;
    if (m_horizontal)
        widget->setGeometry(sectionViewportPosition(logicalIndex), 0, sectionSize(logicalIndex), height());
    else
        widget->setGeometry(0, sectionViewportPosition(logicalIndex), width(), sectionSize(logicalIndex));
}

void UiHeaderView::placeSectionWidgets()
{
    for (int i = 0; i < count(); ++i)
        placeSectionWidget(i);
}

void UiHeaderView::placeFromVisual(int visual)
{
    // Sections before this visual position keep their place; those after it shift.
    for (int v = qMax(0, visual); v < count(); ++v)
        placeSectionWidget(logicalIndex(v));
}

void UiHeaderView::handleSectionResized(int i)
{
    placeFromVisual(visualIndex(i));
}

void UiHeaderView::handleSectionMoved(int, int oldVisualIndex, int newVisualIndex)
{
    // A move from visual 5 to 2 displaces sections 2 to 5, so placing starts at 2.
    placeFromVisual(qMin(oldVisualIndex, newVisualIndex));
}

void UiHeaderView::showEvent(QShowEvent* event)
{
    for (int i = 0; i < count(); ++i)
        if (QWidget* widget = sectionWidget(i)) {
            placeSectionWidget(i);
            widget->show();
        }
    QHeaderView::showEvent(event);
}

} // namespace ModelUi
