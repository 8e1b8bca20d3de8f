/*
 * Checks how an accordion handles sections dragged by their headers, drops from itself and from
 * elsewhere, folding and header clicks. The fixture shows an accordion of three panels, and its
 * helpers turn a section number into a point, a drag payload or the indicator now set on that
 * section. The tests pass these to dropAt() and dragOver() or send mouse events, and no real drag
 * runs, since a subclass puts a counter in its place. Results are read from return values,
 * signals, the panels' "drop-area" property and that counter.
 */
#include "Controls/Accordion.h"
#include "Controls/AccordionContent.h"
#include "Controls/AccordionPanel.h"
#include "Controls/AccordionTab.h"
#include "Controls/DragPayload.h"
#include "Controls/ExpandButton.h"
#include "UiTestSupport.h"

#include <QApplication>
#include <QDragLeaveEvent>
#include <QLabel>
#include <QMimeData>
#include <QMouseEvent>
#include <QSignalSpy>
#include <QTest>

#include <gtest/gtest.h>

#include <memory>

namespace {

// An accordion that counts the drags it would start instead of running them.
class CountingAccordion : public Accordion
{
public:
    int drags = 0;
    // Index of the section whose drag was started last; -1 until one starts.
    int draggedIndex = -1;

protected:
    // The press and move handling of the base class stays under test; only the step that would run
    // the drag is replaced.
    void startSectionDrag(AccordionPanel* panel, const QPoint&) override
    {
        ++drags;
        draggedIndex = indexOf(panel);
    }
};

// Three sections with a line of content each, shown at a fixed size so that they have their places.
class AccordionFixture : public ::testing::Test
{
protected:
    void SetUp() override
    {
        accordion = std::make_unique<CountingAccordion>();
        accordion->dragAndDropEnabled = true;
        for (int i = 0; i < 3; ++i) {
            auto* panel = new AccordionPanel(nullptr, true);
            panel->addHeaderWidget(new QLabel(QStringLiteral("Section %1").arg(i)));
            panel->addContentWidget(new QLabel(QStringLiteral("Content of section %1").arg(i)));
            accordion->insertWidget(i, panel);
            panels.push_back(panel);
        }
        accordion->resize(240, 300);
        accordion->show();
        // Lets the pending show and layout events run. The helpers below compute their points from
        // the panels' geometry, which is not settled before that.
        QApplication::processEvents();
    }

    // A quarter of the way down the section, and three quarters in lowerHalf(). For a panel with
    // its top at 100 and a height of 80 that gives y 120 and y 160, both well clear of the middle
    // where the answer changes.
    QPoint upperHalf(int index) const
    {
        const QRect rect = panels[index]->geometry();
        return QPoint(rect.center().x(), rect.top() + rect.height() / 4);
    }
    QPoint lowerHalf(int index) const
    {
        const QRect rect = panels[index]->geometry();
        return QPoint(rect.center().x(), rect.top() + 3 * rect.height() / 4);
    }
    std::unique_ptr<QMimeData> sectionDrag(int index) const
    {
        auto data = std::make_unique<QMimeData>();
        // The offset is the same for every section, so the payloads of two cases differ in the
        // index alone.
        data->setData(CoreUi::DragPayload::MimeType, Accordion::sectionPayload(index, QPoint(3, 4)));
        return data;
    }
    // Delivers the event to the accordion itself, not to the child under the point. The button is
    // the one that changed and held is the state afterwards: a move passes NoButton with
    // LeftButton held, a release the reverse.
    void sendMouse(QEvent::Type type, const QPoint& point, Qt::MouseButton button, Qt::MouseButtons held)
    {
        QMouseEvent event(type, point, accordion->mapToGlobal(point), button, held, Qt::NoModifier);
        QApplication::sendEvent(accordion.get(), &event);
    }
    QString indicatorOf(int index) const { return panels[index]->property("drop-area").toString(); }

    std::unique_ptr<CountingAccordion> accordion;
    // In section order, for lookup by index. These are plain pointers, so the vector deletes no
    // panel.
    std::vector<AccordionPanel*> panels;
};

// A drop aims at a gap: the upper half of section n is gap n, its lower half gap n + 1. A gap
// below the dragged section loses one once that section is taken out, so 0 onto the lower half of
// 2 is gap 3 and index 2. Nothing is reported when the gap equals the section's own index, as with
// 1 onto the lower half of 0. The section's own lower half is gap 2, which becomes index 1 and is
// reported as a move from 1 to 1.
TEST_F(AccordionFixture, OwnSectionDroppedOnAHalfMovesToTheIndexItWouldHaveOnceTakenOut)
{
    struct Case
    {
        int from;
        int onto;
        bool lower;
        bool moves;
        int to;
    };
    const Case cases[] = {
        {0, 2, false, true, 1},  // before the third
        {0, 2, true, true, 2},   // after the last
        {2, 0, false, true, 0},  // before the first
        {1, 1, false, false, 0}, // its own upper half
        {1, 0, true, false, 0},  // the lower half of the one before
        {1, 1, true, true, 1},   // its own lower half: two equal indices
        {1, 2, false, true, 1},  // the upper half of the next
    };
    for (const Case& c : cases) {
        QSignalSpy moved(accordion.get(), &Accordion::itemMoved);
        const QPoint point = c.lower ? lowerHalf(c.onto) : upperHalf(c.onto);
        auto data = sectionDrag(c.from);
        // The drop counts as handled even where no move is reported.
        EXPECT_TRUE(accordion->dropAt(accordion.get(), data.get(), point));
        ASSERT_EQ(moved.count(), c.moves ? 1 : 0)
            << c.from << " onto " << c.onto << (c.lower ? " lower" : " upper");
        if (c.moves) {
            EXPECT_EQ(moved.at(0).at(0).toInt(), c.from);
            EXPECT_EQ(moved.at(0).at(1).toInt(), c.to) << c.from << " onto " << c.onto;
        }
    }
    // The accordion only reports: the sections keep their order.
    EXPECT_EQ(accordion->indexOf(panels[0]), 0);
    EXPECT_EQ(accordion->indexOf(panels[2]), 2);
}

// The indicator is the panel's "drop-area" property: "top", "bottom" or empty. The steps build on
// each other, as the "bottom" left on section 2 after the leave event is what the foreign drag
// then has to clear.
TEST_F(AccordionFixture, OwnDragShowsTheIndicatorAForeignOneIsAcceptedWithoutAndLeavingKeepsIt)
{
    auto own = sectionDrag(0);
    EXPECT_TRUE(accordion->dragOver(accordion.get(), own.get(), upperHalf(2)));
    EXPECT_EQ(indicatorOf(2), "top");
    EXPECT_TRUE(accordion->dragOver(accordion.get(), own.get(), lowerHalf(2)));
    EXPECT_EQ(indicatorOf(2), "bottom");
    EXPECT_TRUE(indicatorOf(1).isEmpty());

    QDragLeaveEvent leave;
    QApplication::sendEvent(accordion.get(), &leave);
    EXPECT_EQ(indicatorOf(2), "bottom") << "the last indicator stays until the next drag event";

    QLabel elsewhere;
    auto foreign = std::make_unique<QMimeData>();
    CoreUi::DragPayload::put(foreign.get(), CoreUi::DragPayload::encode("MOperationPreset", "token"));
    QSignalSpy moved(accordion.get(), &Accordion::itemMoved);
    // Here the source is another widget, so the drag is accepted but marks no gap, and the drop
    // reports no move.
    EXPECT_TRUE(accordion->dragOver(&elsewhere, foreign.get(), upperHalf(1)));
    for (int i = 0; i < 3; ++i)
        EXPECT_TRUE(indicatorOf(i).isEmpty()) << i;
    EXPECT_TRUE(accordion->dropAt(&elsewhere, foreign.get(), upperHalf(1)));
    EXPECT_EQ(moved.count(), 0);

    auto text = std::make_unique<QMimeData>();
    text->setText("plain");
    EXPECT_FALSE(accordion->dragOver(accordion.get(), text.get(), upperHalf(1)));
}

TEST_F(AccordionFixture, WithDragAndDropOffNothingIsShownStartedOrMoved)
{
    accordion->dragAndDropEnabled = false;
    auto own = sectionDrag(0);
    QSignalSpy moved(accordion.get(), &Accordion::itemMoved);
    EXPECT_FALSE(accordion->dragOver(accordion.get(), own.get(), upperHalf(2)));
    EXPECT_FALSE(accordion->dropAt(accordion.get(), own.get(), upperHalf(2)));
    EXPECT_TRUE(indicatorOf(2).isEmpty());
    EXPECT_EQ(moved.count(), 0);

    const QPoint header = panels[1]->mapTo(accordion.get(), panels[1]->getHeader()->geometry().center());
    sendMouse(QEvent::MouseButtonPress, header, Qt::LeftButton, Qt::LeftButton);
    // Twenty pixels is far beyond the distance at which a drag starts, so the switch alone holds
    // it back.
    sendMouse(QEvent::MouseMove, header + QPoint(0, 20), Qt::NoButton, Qt::LeftButton);
    EXPECT_EQ(accordion->drags, 0);
}

// The distance is measured from the press, not from the previous move: the moves to (5, 0) and (0,
// -5) start nothing and (6, 0) starts the one drag.
TEST_F(AccordionFixture, AHeaderDragStartsOnlyBeyondFivePixels)
{
    const QPoint header = panels[1]->mapTo(accordion.get(), panels[1]->getHeader()->geometry().center());
    sendMouse(QEvent::MouseButtonPress, header, Qt::LeftButton, Qt::LeftButton);
    sendMouse(QEvent::MouseMove, header + QPoint(5, 0), Qt::NoButton, Qt::LeftButton);
    sendMouse(QEvent::MouseMove, header + QPoint(0, -5), Qt::NoButton, Qt::LeftButton);
    EXPECT_EQ(accordion->drags, 0);
    sendMouse(QEvent::MouseMove, header + QPoint(6, 0), Qt::NoButton, Qt::LeftButton);
    EXPECT_EQ(accordion->drags, 1);
    EXPECT_EQ(accordion->draggedIndex, 1);
    sendMouse(QEvent::MouseButtonRelease, header + QPoint(6, 0), Qt::LeftButton, Qt::NoButton);
    sendMouse(QEvent::MouseMove, header + QPoint(20, 0), Qt::NoButton, Qt::NoButton);
    EXPECT_EQ(accordion->drags, 1) << "no drag after the release";

    // A press on a content area, not a header, starts none.
    const QPoint content = panels[0]->mapTo(accordion.get(), panels[0]->getContent()->geometry().center());
    sendMouse(QEvent::MouseButtonPress, content, Qt::LeftButton, Qt::LeftButton);
    sendMouse(QEvent::MouseMove, content + QPoint(0, 30), Qt::NoButton, Qt::LeftButton);
    EXPECT_EQ(accordion->drags, 1);
}

// Sections start unfolded. The right press therefore folds the first one, which gives the first
// signal its false, and the left press unfolds it again. Visibility is checked before each
// release, because the press alone has to do the work.
TEST_F(AccordionFixture, AnyPressOnTheExpandButtonTogglesAtOnceAndHeaderClicksAreReported)
{
    ExpandButton* button = panels[0]->getExpandButton();
    QSignalSpy expanded(panels[0], &AccordionPanel::changedExpandState);
    QTest::mousePress(button, Qt::RightButton);
    EXPECT_FALSE(panels[0]->getContent()->isVisible());
    QTest::mouseRelease(button, Qt::RightButton);
    QTest::mousePress(button, Qt::LeftButton);
    EXPECT_TRUE(panels[0]->getContent()->isVisible());
    QTest::mouseRelease(button, Qt::LeftButton);
    ASSERT_EQ(expanded.count(), 2);
    EXPECT_FALSE(expanded.at(0).at(0).toBool());
    EXPECT_EQ(accordion->drags, 0);

    AccordionTab* tab = panels[1]->getHeader();
    QSignalSpy right(tab, &AccordionTab::rightClicked);
    QSignalSpy left(tab, &AccordionTab::leftClicked);
    QTest::mousePress(tab, Qt::RightButton);
    QTest::mouseRelease(tab, Qt::RightButton);
    EXPECT_EQ(right.count(), 1);
    QTest::mousePress(tab, Qt::MiddleButton);
    QTest::mouseRelease(tab, Qt::MiddleButton);
    QTest::mouseRelease(tab, Qt::LeftButton);
    EXPECT_EQ(right.count(), 1);
    EXPECT_EQ(left.count(), 0)
        << "a middle release clears the press, so a later left release reports nothing";
}

TEST(AccordionPayload, SectionFormRoundTripsAndShortBytesAreRefused)
{
    int index = -1;
    QPoint offset;
    ASSERT_TRUE(Accordion::readSectionPayload(Accordion::sectionPayload(7, QPoint(-3, 12)), index, offset));
    EXPECT_EQ(index, 7);
    EXPECT_EQ(offset, QPoint(-3, 12));
    // Two bytes are too few for an index and an offset. The refused read leaves the output as it
    // was, so the 7 of the successful read is still there.
    EXPECT_FALSE(Accordion::readSectionPayload(QByteArray("\x00\x01", 2), index, offset));
    EXPECT_EQ(index, 7);
}

TEST_F(AccordionFixture, Picture)
{
    EXPECT_FALSE(ZavrekTest::renderToPng(accordion.get(), "accordion").isEmpty());
}

} // namespace
