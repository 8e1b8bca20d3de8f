#include "ModelUi/UiTableWidget.h"

#include "ModelUi/UiHeaderView.h"

#include <QScrollBar>

namespace ModelUi {

UiTableWidget::UiTableWidget(QWidget* parent)
    : QTableWidget(parent), m_horizontalHeader(new UiHeaderView(this, true)),
      m_verticalHeader(new UiHeaderView(this, false))
{
    setHorizontalHeader(m_horizontalHeader);
    setVerticalHeader(m_verticalHeader);
    connect(horizontalScrollBar(), &QScrollBar::valueChanged, this,
            &UiTableWidget::horizontalScrollBarChanged);
    connect(verticalScrollBar(), &QScrollBar::valueChanged, this, &UiTableWidget::verticalScrollBarChanged);
}

namespace {
// The last section under the position; the last section of all when the sections end before it, so
// that the cells at the end of a scrolled table count as in view.
int lastSectionAt(const QHeaderView* header, int position)
{
    const int at = header->visualIndexAt(position);
    return at >= 0 ? at : header->count() - 1;
}
} // namespace

void UiTableWidget::horizontalScrollBarChanged(int col)
{
    m_viewRect.setLeft(col);
    m_viewRect.setRight(lastSectionAt(m_horizontalHeader, width()));
    emit viewRectChanged(m_viewRect);
}

void UiTableWidget::verticalScrollBarChanged(int row)
{
    m_viewRect.setTop(row);
    m_viewRect.setBottom(lastSectionAt(m_verticalHeader, height()));
    emit viewRectChanged(m_viewRect);
}

void UiTableWidget::scrollContentsBy(int dx, int dy)
{
    QTableWidget::scrollContentsBy(dx, dy);
    if (dx != 0)
        m_horizontalHeader->placeSectionWidgets();
    if (dy != 0)
        m_verticalHeader->placeSectionWidgets();
}

} // namespace ModelUi
