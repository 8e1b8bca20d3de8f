#include "UiTestSupport.h"

#include "ModelUi/UiHeaderView.h"
#include "ModelUi/UiTableWidget.h"

#include <QCoreApplication>
#include <QLabel>
#include <QPointer>
#include <QScrollBar>
#include <QSignalSpy>

#include <gtest/gtest.h>

namespace {

using ModelUi::UiHeaderView;
using ModelUi::UiTableWidget;

// A table of labelled columns and rows, shown, as the composition table lays out its tiles.
class TableWidget : public ::testing::Test
{
protected:
    static constexpr int Columns = 10;
    static constexpr int Rows = 6;

    void SetUp() override
    {
        table = new UiTableWidget();
        table->resize(400, 300);
        table->setColumnCount(Columns);
        table->setRowCount(Rows);
        for (int c = 0; c < Columns; ++c) {
            auto* label = new QLabel(QString::number(c + 1));
            columns()->insertSectionWidget(c, label);
            columns()->resizeSection(c, 150);
        }
        for (int r = 0; r < Rows; ++r) {
            rows()->insertSectionWidget(r, new QLabel(QString("row %1").arg(r)));
            rows()->resizeSection(r, 100);
        }
        table->show();
        QCoreApplication::processEvents();
    }
    void TearDown() override { delete table; }

    UiHeaderView* columns() const { return table->getHorizontalHeader(); }
    UiHeaderView* rows() const { return table->getVerticalHeader(); }

    // Whether the section's widget covers its section exactly, as the header shows it now.
    static bool coversItsSection(const UiHeaderView* header, int logical)
    {
        const QWidget* widget = header->sectionWidget(logical);
        if (!widget)
            return false;
        const QRect want = header->orientation() == Qt::Horizontal
                               ? QRect(header->sectionViewportPosition(logical), 0,
                                       header->sectionSize(logical), header->height())
                               : QRect(0, header->sectionViewportPosition(logical), header->width(),
                                       header->sectionSize(logical));
        return widget->geometry() == want;
    }

    UiTableWidget* table = nullptr;
};

TEST_F(TableWidget, AResizeMovesTheWidgetsOfThatSectionAndTheLaterOnesOnly)
{
    QList<QRect> before;
    for (int c = 0; c < 5; ++c)
        before.append(columns()->sectionWidget(c)->geometry());
    columns()->resizeSection(2, 60);
    EXPECT_EQ(columns()->sectionWidget(0)->geometry(), before[0]);
    EXPECT_EQ(columns()->sectionWidget(1)->geometry(), before[1]);
    for (int c = 2; c < 5; ++c) {
        EXPECT_TRUE(coversItsSection(columns(), c)) << c;
        EXPECT_NE(columns()->sectionWidget(c)->geometry(), before[c]) << c;
    }
    EXPECT_EQ(columns()->sectionWidget(2)->width(), 60);
}

TEST_F(TableWidget, AMovedSectionTakesItsWidgetAlong)
{
    columns()->moveSection(4, 1);
    EXPECT_EQ(columns()->logicalIndex(1), 4);
    for (int c = 0; c < Columns; ++c)
        EXPECT_TRUE(coversItsSection(columns(), c)) << c;
    EXPECT_EQ(columns()->sectionWidget(4)->x(), columns()->sectionViewportPosition(4));
    EXPECT_EQ(columns()->sectionWidget(4)->x(), 150);
}

// A scroll keeps every label over its column and every row widget over its row, and tells the range of
// cells in view: the first column or row the scroll bar stands at, and the last one under the table's
// edge, or the last of all when the sections end before the edge.
TEST_F(TableWidget, ScrollingKeepsTheWidgetsOverTheirSectionsAndTellsTheCellsInView)
{
    QSignalSpy spy(table, &UiTableWidget::viewRectChanged);
    table->horizontalScrollBar()->setValue(3);
    table->verticalScrollBar()->setValue(2);
    QCoreApplication::processEvents();
    for (int c = 0; c < Columns; ++c)
        EXPECT_TRUE(coversItsSection(columns(), c)) << "column " << c;
    for (int r = 0; r < Rows; ++r)
        EXPECT_TRUE(coversItsSection(rows(), r)) << "row " << r;
    EXPECT_EQ(columns()->sectionWidget(3)->x(), 0);
    ASSERT_GE(spy.count(), 2);
    const QRect seen = spy.last().at(0).toRect();
    EXPECT_EQ(seen.left(), 3);
    EXPECT_EQ(seen.top(), 2);
    EXPECT_EQ(seen.right(), columns()->visualIndexAt(table->width()));
    EXPECT_EQ(seen.bottom(), rows()->visualIndexAt(table->height()));

    // At the far end no column lies under the edge: the last columns are in view all the same.
    table->horizontalScrollBar()->setValue(table->horizontalScrollBar()->maximum());
    ASSERT_EQ(columns()->visualIndexAt(table->width()), -1);
    EXPECT_EQ(spy.last().at(0).toRect().right(), Columns - 1);
    EXPECT_EQ(spy.last().at(0).toRect().left(), table->horizontalScrollBar()->maximum());
}

TEST_F(TableWidget, SectionWidgetsAreRemovedAndTakenOnlyInsideTheList)
{
    QPointer<QWidget> removed = columns()->sectionWidget(1);
    QWidget* next = columns()->sectionWidget(2);
    columns()->removeSectionWidget(Columns);
    columns()->removeSectionWidget(-1);
    EXPECT_EQ(columns()->sectionWidgetCount(), Columns);
    columns()->removeSectionWidget(1);
    EXPECT_TRUE(removed.isNull()) << "a removed widget is deleted at once";
    EXPECT_EQ(columns()->sectionWidgetCount(), Columns - 1);
    EXPECT_EQ(columns()->sectionWidget(1), next);
    EXPECT_EQ(columns()->sectionWidget(Columns - 1), nullptr);

    QWidget* taken = rows()->takeSectionWidget(0);
    ASSERT_TRUE(taken);
    EXPECT_EQ(rows()->sectionWidgetCount(), Rows - 1);
    EXPECT_EQ(rows()->takeSectionWidget(Rows), nullptr);
    delete taken;
}

} // namespace
