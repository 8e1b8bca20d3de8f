#pragma once

#include <QRect>
#include <QTableWidget>

namespace ModelUi {

class UiHeaderView;

// A table whose two headers carry section widgets, kept over their sections while the contents scroll,
// and that tells which cells are in view whenever a scroll bar moves. The rectangle it reports holds
// cell coordinates: left and right the first and last column, top and bottom the first and last row.
class UiTableWidget : public QTableWidget
{
    Q_OBJECT

public:
    explicit UiTableWidget(QWidget* parent = nullptr);

    UiHeaderView* getHorizontalHeader() const { return m_horizontalHeader; }
    UiHeaderView* getVerticalHeader() const { return m_verticalHeader; }

public slots:
    void horizontalScrollBarChanged(int col);
    void verticalScrollBarChanged(int row);

signals:
    void viewRectChanged(const QRect& rect);

protected:
    void scrollContentsBy(int dx, int dy) override;

private:
    UiHeaderView* m_horizontalHeader;
    UiHeaderView* m_verticalHeader;
    QRect m_viewRect{QPoint(0, 0), QPoint(0, 0)};
};

} // namespace ModelUi
