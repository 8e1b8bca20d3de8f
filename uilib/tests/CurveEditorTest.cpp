#include "Controls/SplineViewMapping.h"
#include "Controls/UiMultiSplineWidget.h"
#include "Controls/UiSplineWidget.h"
#include "EditorKinds.h"
#include "InkContrast.h"
#include "Process/MCubicSpline.h"
#include "ProcessUi/UiCurveChoiceParameter.h"
#include "ProcessUi/UiCurveParameter.h"
#include "ProcessUi/WCurveChoiceParameter.h"
#include "Reflection/MTransactionManager.h"

#include <QApplication>
#include <QComboBox>
#include <QImage>
#include <QMouseEvent>
#include <QSignalSpy>
#include <QTest>

#include <gtest/gtest.h>

#include <cmath>

using namespace NProcess;
using namespace ProcessUi;

namespace {

using EditorKinds::EditorFixture;

QPoint pixelOf(const UiSplineWidget* view, double x, double y)
{
    const NCore::Point2D pixel = view->mapping().toPixel({x, y});
    return QPoint(static_cast<int>(std::lround(pixel.x)), static_cast<int>(std::lround(pixel.y)));
}

void dragWithLeft(UiSplineWidget* view, QPoint from, QPoint to)
{
    QTest::mousePress(view, Qt::LeftButton, {}, from);
    QMouseEvent move(QEvent::MouseMove, QPointF(to), view->mapToGlobal(QPointF(to)), Qt::NoButton,
                     Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(view, &move);
    QTest::mouseRelease(view, Qt::LeftButton, {}, to);
}

void rightClick(UiSplineWidget* view, QPoint at)
{
    QTest::mousePress(view, Qt::RightButton, {}, at);
    QTest::mouseRelease(view, Qt::RightButton, {}, at);
}

// The view of the limits 0 to 255: centre 127.5 on both axes, 137 units either side, over 200 pixels.
TEST(SplineViewMapping, PixelsAndCurvePointsMapBothWays)
{
    const SplineViewMapping view(200, 200, 127.5, 127.5, 127);
    struct Case
    {
        double px, py, x, y;
    };
    const Case cases[] = {
        {0, 0, -9.5, 264.5},    {100, 100, 127.5, 127.5}, {200, 200, 264.5, -9.5},
        {200, 0, 264.5, 264.5}, {50, 150, 59, 59},
    };
    for (const Case& c : cases) {
        const NCore::Point2D point = view.toCurve(c.px, c.py);
        EXPECT_NEAR(point.x, c.x, 1e-9) << c.px << "," << c.py;
        EXPECT_NEAR(point.y, c.y, 1e-9) << c.px << "," << c.py;
        const NCore::Point2D back = view.toPixel(point);
        EXPECT_NEAR(back.x, c.px, 1e-9);
        EXPECT_NEAR(back.y, c.py, 1e-9);
    }
    EXPECT_NEAR(view.pickRadius(), 6.85f, 1e-5f);

    // A widget of odd size halves to whole pixels; a widget without size maps everything onto the centre.
    EXPECT_EQ(SplineViewMapping(201, 99, 0, 0, 0).halfWidth(), 100);
    EXPECT_EQ(SplineViewMapping(201, 99, 0, 0, 0).halfHeight(), 49);
    const NCore::Point2D nowhere = SplineViewMapping(0, 0, 5, 6, 127).toCurve(40, 40);
    EXPECT_EQ(nowhere.x, 5);
    EXPECT_EQ(nowhere.y, 6);
}

TEST(SplineViewMapping, GridHasTenthsOfTheRectangleAndNoneForAnEmptyOrInvertedOne)
{
    const SplineViewMapping view(200, 200, 127.5, 127.5, 127);
    const auto lines = view.gridLines({0, 255, 255, 0});
    ASSERT_EQ(lines.size(), 20u) << "ten horizontal and ten vertical lines at 25.5, 51 ... 255";
    EXPECT_DOUBLE_EQ(lines.front().from.y, 25.5);
    EXPECT_DOUBLE_EQ(lines[9].from.y, 255);
    EXPECT_DOUBLE_EQ(lines[10].from.x, 25.5);

    const NCore::Rectangle none[] = {
        {0, 0, 0, 0},     // a zero-sized viewport without limits
        {10, 50, 10, 0},  // equal left and right
        {0, 50, 255, 50}, // equal top and bottom
        {255, 255, 0, 0}, // right of left reversed
        {0, 0, 255, 255}, // bottom above top
        {0, NAN, 255, 0}, // nothing to count with
    };
    for (const NCore::Rectangle& rect : none)
        EXPECT_TRUE(view.gridLines(rect).empty())
            << rect.x << "," << rect.y << "," << rect.width << "," << rect.height;

    // A rectangle tiny against the view still ends: every loop is bounded.
    const auto many = SplineViewMapping(200, 200, 0, 0, 1e9).gridLines({0, 1e-6, 1e-6, 0});
    EXPECT_LE(many.size(), 4u * SplineViewMapping::MaxGridLines);
}

// The view paints without a GL context and shows the grid, the curve and its knots.
TEST(SplineView, PaintsTheCurveOverTheGridWithItsKnots)
{
    UiSplineWidget view(0.1);
    view.resize(200, 200);
    view.addCurve(EditorKinds::threeKnotCurve("Tone"), NCore::RGBColor{255, 0, 0, 255});
    view.setCurrentCurve(0);
    QImage picture(view.size(), QImage::Format_ARGB32);
    view.render(&picture);
    const QPoint knot = pixelOf(&view, 128, 100);
    EXPECT_NEAR(picture.pixelColor(knot).green(), 128, 1) << "a grey knot";
    int reddish = 0;
    for (int y = 0; y < picture.height(); ++y)
        for (int x = 0; x < picture.width(); ++x)
            if (QColor c = picture.pixelColor(x, y); c.red() > 2 * c.green() + 40)
                ++reddish;
    EXPECT_GT(reddish, 50) << "the curve is drawn";
    EXPECT_FALSE(ZavrekTest::renderToPng(&view, "spline-view").isEmpty());

    // An empty widget without limits has no grid to draw and returns.
    UiSplineWidget empty(0.1);
    empty.resize(0, 0);
    auto unlimited = EditorKinds::threeKnotCurve("Free");
    unlimited->setUseLimitsValue(false);
    empty.addCurve(unlimited, {});
    empty.setCurrentCurve(0);
    QImage none(1, 1, QImage::Format_ARGB32);
    empty.render(&none);
}

// Every curve reads on the dark background, whatever colour its channel names: the colours of the tone
// curve and of the blue channel are both darker than the background allows.
TEST(SplineView, EveryCurveHasTheContrastOfLargeText)
{
    for (const NCore::RGBColor colour : {NCore::RGBColor{128, 0, 128, 255}, NCore::RGBColor{0, 0, 255, 255},
                                         NCore::RGBColor{255, 0, 0, 255}, NCore::RGBColor{0, 255, 0, 255}}) {
        UiSplineWidget view(0.1);
        view.resize(200, 200);
        view.addCurve(EditorKinds::threeKnotCurve("Tone"), colour);
        view.setCurrentCurve(0);
        QImage picture(view.size(), QImage::Format_ARGB32);
        view.render(&picture);
        // A band across the curve halfway between two knots, inside the limits' outline.
        const QPoint top = pixelOf(&view, 64, 250);
        const QPoint bottom = pixelOf(&view, 64, 5);
        const QRect band(top.x() - 2, top.y(), 5, bottom.y() - top.y());
        EXPECT_GE(ZavrekTest::inkContrast(picture, band), 3.0)
            << colour.red << "," << colour.green << "," << colour.blue;
        if (colour.blue == 255) {
            EXPECT_FALSE(ZavrekTest::renderToPng(&view, "spline-view-blue").isEmpty());
        }
    }
}

TEST(SplineView, KnotDragsStopAtNeighboursAndLimits)
{
    UiSplineWidget view(0.1);
    view.resize(200, 200);
    auto curve = EditorKinds::threeKnotCurve("Tone");
    view.addCurve(curve, {});
    view.setCurrentCurve(0);
    QSignalSpy started(&view, &UiSplineWidget::editingStarted);
    QSignalSpy finished(&view, &UiSplineWidget::editingFinished);

    dragWithLeft(&view, pixelOf(&view, 128, 100), pixelOf(&view, 300, 100));
    EXPECT_DOUBLE_EQ(curve->getKnot(1).x, 254) << "1 left of the right neighbour";
    EXPECT_EQ(started.count(), 1);
    EXPECT_EQ(finished.count(), 1) << "a drag that moved a knot ends an edit";

    dragWithLeft(&view, pixelOf(&view, 254, 100), pixelOf(&view, 100, 300));
    EXPECT_DOUBLE_EQ(curve->getKnot(1).y, 255) << "held to the top of the limits";

    // A press that moves nothing ends no edit, and a middle button does nothing at all.
    QTest::mousePress(&view, Qt::LeftButton, {}, pixelOf(&view, 50, 200));
    QTest::mouseRelease(&view, Qt::LeftButton, {}, pixelOf(&view, 50, 200));
    QTest::mousePress(&view, Qt::MiddleButton, {}, pixelOf(&view, 50, 200));
    EXPECT_EQ(started.count(), 3);
    EXPECT_EQ(finished.count(), 2);
}

TEST_F(EditorFixture, EachCurveEditIsOneUndoStepAndRefusedEditsRecordNothing)
{
    auto tone = effect->getTone();
    auto curve = MSpline::Cast(tone->getValue());
    ASSERT_TRUE(curve);
    auto* widget = editorFor<UiCurveParameter>(tone);
    ASSERT_TRUE(widget && widget->splineWidget());
    UiSplineWidget* view = widget->splineWidget();
    view->resize(200, 200);

    // A left drag is an undo step of its own.
    dragWithLeft(view, pixelOf(view, 128, 100), pixelOf(view, 100, 150));
    const NCore::Point2D moved = curve->getKnot(1);
    EXPECT_NE(moved.x, 128);
    EXPECT_EQ(undoSteps(), 1);

    // A right click between the ends adds a knot; on a knot it removes that knot.
    rightClick(view, pixelOf(view, 200, 60));
    EXPECT_EQ(curve->getKnotCount(), 4);
    EXPECT_EQ(undoSteps(), 2);
    rightClick(view, pixelOf(view, moved.x, moved.y));
    EXPECT_EQ(curve->getKnotCount(), 3);
    EXPECT_EQ(undoSteps(), 3);

    // A right click left of the first knot adds nothing, and nothing is recorded.
    rightClick(view, pixelOf(view, -5, 60));
    EXPECT_EQ(curve->getKnotCount(), 3);
    EXPECT_EQ(undoSteps(), 3);

    ASSERT_TRUE(undo());
    EXPECT_EQ(curve->getKnotCount(), 4);
    ASSERT_TRUE(undo());
    ASSERT_TRUE(undo());
    EXPECT_EQ(curve->getKnotCount(), 3);
    EXPECT_DOUBLE_EQ(curve->getKnot(1).x, 128);
    EXPECT_DOUBLE_EQ(curve->getKnot(1).y, 100);
    ASSERT_TRUE(redo());
    EXPECT_DOUBLE_EQ(curve->getKnot(1).x, moved.x);

    // The last two knots cannot be removed; the refused removal is no step.
    std::shared_ptr<MSpline> two = MCubicSpline::Create();
    two->setKnots({{0.f, 0.f}, {255.f, 255.f}});
    two->setLimit(0, 255, 255, 0);
    two->setUseLimitsValue(true);
    auto line = MCurveParameter::Create("Line", two);
    auto* lineEditor = editorFor<UiCurveParameter>(line);
    ASSERT_TRUE(lineEditor);
    lineEditor->splineWidget()->resize(200, 200);
    const int steps = undoSteps();
    rightClick(lineEditor->splineWidget(), pixelOf(lineEditor->splineWidget(), 0, 0));
    EXPECT_EQ(two->getKnotCount(), 2);
    EXPECT_EQ(undoSteps(), steps);
}

// A parameter given another curve object (an undo of its value, a preset, a reset) is followed by its
// editor: the user's drags reach the curve the parameter holds, not the one it held.
TEST_F(EditorFixture, TheCurveEditorFollowsAParameterGivenAnotherCurve)
{
    auto tone = effect->getTone();
    const auto first = MSpline::Cast(tone->getValue());
    auto* widget = editorFor<UiCurveParameter>(tone);
    ASSERT_TRUE(first && widget && widget->splineWidget());
    UiSplineWidget* view = widget->splineWidget();
    view->resize(200, 200);

    const auto second = EditorKinds::threeKnotCurve("Tone");
    NReflection::MTransactionManager::Singleton()->beginTransaction(model, 1);
    tone->setValue(second);
    NReflection::MTransactionManager::Singleton()->endTransaction(model, 1);
    QApplication::processEvents();
    ASSERT_EQ(view->getCurrentCurve(), second);
    EXPECT_EQ(view->getCurves().size(), 1u);

    dragWithLeft(view, pixelOf(view, 128, 100), pixelOf(view, 100, 150));
    EXPECT_NE(second->getKnot(1).x, 128) << "the drag reached the parameter's curve";
    EXPECT_DOUBLE_EQ(first->getKnot(1).x, 128);
    EXPECT_EQ(undoSteps(), 2);

    // Undoing the drag and then the replacement gives the first curve back, and the editor with it.
    ASSERT_TRUE(undo());
    EXPECT_DOUBLE_EQ(second->getKnot(1).x, 128);
    ASSERT_TRUE(undo());
    QApplication::processEvents();
    ASSERT_EQ(tone->getValue(), first);
    EXPECT_EQ(view->getCurrentCurve(), first);
    dragWithLeft(view, pixelOf(view, 128, 100), pixelOf(view, 160, 120));
    EXPECT_NE(first->getKnot(1).x, 128);
}

TEST_F(EditorFixture, CurveChoiceShowsTheEnabledCurvesAndRecordsChoicesAndDragsApart)
{
    auto channels = effect->getChannels();
    MSpline::Cast(channels->getItem(1))->setIsEnabledValue(false);
    auto* widget = editorFor<UiCurveChoiceParameter>(channels, WCurveChoiceParameter::Class());
    ASSERT_TRUE(widget && widget->multiSplineWidget());
    UiMultiSplineWidget* multi = widget->multiSplineWidget();
    QComboBox* combo = multi->comboBox();
    ASSERT_EQ(combo->count(), 2) << "the disabled curve is not listed";
    EXPECT_EQ(combo->itemText(1), "Blue");

    combo->setCurrentIndex(1);
    EXPECT_EQ(channels->getCurrentIndex(), 2u);
    EXPECT_EQ(multi->getCurrentCurve(), channels->getItem(2));
    EXPECT_EQ(undoSteps(), 1);

    UiSplineWidget* view = multi->splineWidget();
    view->resize(200, 200);
    auto blue = MSpline::Cast(channels->getItem(2));
    dragWithLeft(view, pixelOf(view, 128, 100), pixelOf(view, 128, 180));
    EXPECT_GT(blue->getKnot(1).y, 150);
    EXPECT_EQ(undoSteps(), 2) << "the drag is recorded at its release, not with a later right click";
    rightClick(view, pixelOf(view, 60, 200));
    EXPECT_EQ(undoSteps(), 3);

    ASSERT_TRUE(undo());
    ASSERT_TRUE(undo());
    EXPECT_DOUBLE_EQ(blue->getKnot(1).y, 100);
    ASSERT_TRUE(undo());
    EXPECT_EQ(combo->currentIndex(), 0) << "the choice follows the undo";
    EXPECT_EQ(multi->getCurrentCurve(), channels->getItem(0));
}

} // namespace
