/*
 * Checks a hue and saturation wheel, a brightness slider and a button that samples a colour from
 * the screen. Wheel and slider are driven through their setters and, for the wheel, mouse clicks;
 * signal spies tell a choice made by the user from a colour set by code, and rendered images show
 * what is painted. The eye dropper gets its screen from a subclass, so the expected pixel is known
 * beforehand and no real desktop is read.
 */
#include "Controls/ColorSlider.h"
#include "Controls/HSRadialColorPicker.h"
#include "ProcessUi/EyeDropperButton.h"
#include "UiTestSupport.h"

#include <QApplication>
#include <QMouseEvent>
#include <QSignalSpy>
#include <QTest>

#include <gtest/gtest.h>

using ProcessUi::EyeDropperButton;

namespace {

// Press and release at one point are one complete edit: the wheel reports a start, a change and an
// end for it.
void pickWithLeft(HSRadialColorPicker& wheel, QPoint at)
{
    QTest::mousePress(&wheel, Qt::LeftButton, {}, at);
    QTest::mouseRelease(&wheel, Qt::LeftButton, {}, at);
}

// For a side of 150 the centre is (150 - 1) / 2 = 74 and the radius 150 / 2 = 75. Angles run
// counter-clockwise from the right, with up as 90, although y grows downwards on the widget.
// Results are rounded: (124, 24) lies 70.7 away and gives 71, and (34, 124) is 40 left and 50
// down, which gives 64 and 231 degrees.
TEST(ColourWheel, GeometryOfASquareWheel)
{
    HSRadialColorPicker wheel;
    wheel.resize(150, 150);
    ASSERT_EQ(wheel.size(), QSize(150, 150));
    EXPECT_EQ(wheel.centre(), QPoint(74, 74));
    EXPECT_EQ(wheel.pickRadius(), 75);
    struct Case
    {
        QPoint point;
        int distance, angle;
    };
    const Case cases[] = {
        {{124, 74}, 50, 0}, {{74, 24}, 50, 90},  {{24, 74}, 50, 180},  {{74, 124}, 50, 270},
        {{149, 74}, 75, 0}, {{124, 24}, 71, 45}, {{34, 124}, 64, 231},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(wheel.distanceOf(c.point), c.distance) << c.point.x() << "," << c.point.y();
        EXPECT_EQ(wheel.angleOf(c.point), c.angle) << c.point.x() << "," << c.point.y();
    }
    // Full saturation puts the cursor 73 pixels from the centre, just inside the pick radius of
    // 75. Grey has no saturation and sits on the centre.
    EXPECT_EQ(wheel.cursorOf(QColor(255, 0, 0)), QPoint(147, 74));
    EXPECT_EQ(wheel.cursorOf(QColor(128, 128, 128)), QPoint(74, 74));
}

// Saturation is the distance as a share of the radius: 50 of 75 gives 170 of 255. A point at
// distance 75 already counts as outside, so the pick at (149, 74) keeps hue 90 although its own
// angle is 0. It is still a full edit, which is why the signals count three.
TEST(ColourWheel, PicksHueAndSaturationAndOutsideKeepsTheCursor)
{
    HSRadialColorPicker wheel;
    wheel.resize(150, 150);
    QSignalSpy started(&wheel, &HSRadialColorPicker::editingStarted);
    QSignalSpy finished(&wheel, &HSRadialColorPicker::editingFinished);
    QSignalSpy changed(&wheel, &HSRadialColorPicker::colorChanged);

    pickWithLeft(wheel, {124, 74});
    EXPECT_EQ(wheel.getColor().hsvHue(), 0);
    EXPECT_EQ(wheel.getColor().hsvSaturation(), 170);
    EXPECT_EQ(wheel.cursorPosition(), QPoint(124, 74));
    pickWithLeft(wheel, {74, 24});
    EXPECT_EQ(wheel.getColor().hsvHue(), 90);

    // Outside the wheel: the cursor and its hue stay, the saturation is full.
    pickWithLeft(wheel, {149, 74});
    EXPECT_EQ(wheel.cursorPosition(), QPoint(74, 24));
    EXPECT_EQ(wheel.getColor().hsvHue(), 90);
    EXPECT_EQ(wheel.getColor().hsvSaturation(), 255);
    EXPECT_EQ(started.count(), 3);
    EXPECT_EQ(finished.count(), 3);
    EXPECT_EQ(changed.count(), 3);

    // The exact centre is grey, whatever hue it is given.
    pickWithLeft(wheel, wheel.centre());
    EXPECT_EQ(wheel.getColor().hsvSaturation(), 0);

    // A right button picks nothing.
    QTest::mouseClick(&wheel, Qt::RightButton, {}, {124, 74});
    EXPECT_EQ(changed.count(), 4);
}

// The steps depend on their order: the resize gives the cursor its place, setColor() then moves
// it, and the two renderings at the end differ only in the value.
TEST(ColourWheel, ColourValueAndSizeChanges)
{
    HSRadialColorPicker wheel;
    EXPECT_EQ(wheel.cursorPosition(), QPoint(0, 0)) << "no cursor before a colour or a size";
    QSignalSpy sized(&wheel, &HSRadialColorPicker::sizeChanged);
    wheel.show();
    QApplication::processEvents();
    // Showing the widget may report a size of its own; only the resize below is to be counted.
    sized.clear();
    // The wheel stays square by taking the shorter side, and the correction from 200 by 150 to 150
    // by 150 is reported once, not twice.
    wheel.resize(200, 150);
    QApplication::processEvents();
    EXPECT_EQ(wheel.size(), QSize(150, 150));
    ASSERT_EQ(sized.count(), 1);
    EXPECT_EQ(sized.at(0).at(0).toSize(), QSize(150, 150));
    EXPECT_EQ(wheel.cursorPosition(), wheel.centre());

    QSignalSpy changed(&wheel, &HSRadialColorPicker::colorChanged);
    wheel.setColor(QColor(255, 0, 0));
    EXPECT_EQ(wheel.cursorPosition(), QPoint(147, 74));
    EXPECT_EQ(changed.count(), 0) << "setting the colour tells nothing";

    QSignalSpy value(&wheel, &HSRadialColorPicker::valueChanged);
    const int current = wheel.getValue();
    // Beyond the range on either side, and the value already set: none of them is a change.
    for (int ignored : {300, -1, current})
        wheel.setValue(ignored);
    EXPECT_EQ(value.count(), 0);
    QImage bright(wheel.size(), QImage::Format_ARGB32);
    // A new QImage holds uninitialised memory, so it is filled before it is painted on.
    bright.fill(Qt::white);
    wheel.render(&bright);
    // Near the centre the wheel is nearly white, at every angle; at the rim it shows the hue of the angle.
    for (const QPoint& near : {QPoint(79, 74), QPoint(74, 69), QPoint(69, 79), QPoint(78, 78)})
        EXPECT_LT(QColor(bright.pixel(near)).hsvSaturation(), 60) << near.x() << "," << near.y();
    // Both points lie 66 pixels from the centre, one straight up and one straight left, so the
    // hues should be 90 and 180. The margin of 6 allows for the painting.
    EXPECT_NEAR(QColor(bright.pixel(74, 8)).hsvHue(), 90, 6);
    EXPECT_NEAR(QColor(bright.pixel(8, 74)).hsvHue(), 180, 6);
    wheel.setValue(128);
    EXPECT_EQ(value.count(), 1);
    QImage dark(wheel.size(), QImage::Format_ARGB32);
    dark.fill(Qt::white);
    wheel.render(&dark);
    const QPoint inside(124, 74);
    EXPECT_LT(qGray(dark.pixel(inside)), qGray(bright.pixel(inside))) << "the whole wheel darkens";
    EXPECT_FALSE(ZavrekTest::renderToPng(&wheel, "colour-wheel").isEmpty());
}

// The slider's position is the brightness from 0 to 255. A brightness of 0.5 is 127.5, which is
// cut to 127 and not rounded. setColor() moves the slider silently, while setValue() reports the
// resulting colour.
TEST(ColourSlider, ChoosesTheBrightnessOfTheMainColour)
{
    ColorSlider slider;
    slider.setOrientation(Qt::Horizontal);
    slider.resize(120, 24);
    QSignalSpy changed(&slider, &ColorSlider::colorChanged);
    slider.setColor(QColor::fromHsvF(0, 1, 0.5));
    EXPECT_EQ(slider.value(), 127);
    EXPECT_EQ(changed.count(), 0);

    slider.setValue(255);
    ASSERT_EQ(changed.count(), 1);
    const QColor full = changed.at(0).at(0).value<QColor>();
    EXPECT_EQ(full.hsvHue(), 0);
    EXPECT_EQ(full.value(), 255);
    slider.setValue(0);
    EXPECT_EQ(changed.at(1).at(0).value<QColor>().value(), 0) << "black";

    // This red has a brightness of 100 only, yet the gradient has to end in full red: it takes the
    // hue and saturation of the main colour, not its brightness.
    slider.setMainColor(QColor(100, 0, 0));
    EXPECT_EQ(slider.value(), 0) << "the main colour keeps the position";
    QImage shown(slider.size(), QImage::Format_ARGB32);
    slider.render(&shown);
    const QImage& gradient = slider.gradient();
    ASSERT_FALSE(gradient.isNull());
    EXPECT_EQ(QColor(gradient.pixel(0, gradient.height() / 2)), QColor(0, 0, 0));
    const QColor right(gradient.pixel(gradient.width() - 1, gradient.height() / 2));
    EXPECT_GT(right.red(), 240) << "black to full red";
    EXPECT_EQ(right.green(), 0);
    EXPECT_FALSE(ZavrekTest::renderToPng(&slider, "colour-slider").isEmpty());
}

// The screen as the eye dropper sees it: a picture given by the test instead of a grab; a null picture
// stands for a platform that cannot grab.
class ScreenDropper : public EyeDropperButton
{
public:
    QImage screen;
    // Global position of the picture's top left pixel; negative when the desktop reaches left of
    // or above the primary screen.
    QPoint origin;
    int grabs = 0;

protected:
    // Hands out the prepared picture and counts the call, so a test can tell sampling from
    // grabbing again.
    QImage grabScreen(QPoint& at) override
    {
        ++grabs;
        at = origin;
        return screen;
    }
};

// A global point is looked up in the picture after the picture's origin is subtracted: (-250,
// -150) with origin (-300, -200) is pixel (50, 50). The picture covers x from -300 to 2099 and y
// from -200 to 1399, and the button has to be shown within that for the marked pixel to exist.
TEST(EyeDropper, SamplesUnderThePointerAndUnderThePressWithoutAMove)
{
    ScreenDropper dropper;
    dropper.resize(24, 24);
    dropper.show();
    QApplication::processEvents();
    // A desktop that starts left of and above the primary screen, in one colour with one marked pixel
    // under the press.
    const QPoint press(6, 6);
    dropper.origin = QPoint(-300, -200);
    dropper.screen = QImage(2400, 1600, QImage::Format_RGB32);
    dropper.screen.fill(qRgb(10, 200, 30));
    dropper.screen.setPixel(dropper.mapToGlobal(press) - dropper.origin, qRgb(250, 1, 2));

    QSignalSpy changing(&dropper, &EyeDropperButton::grabbedColorChanging);
    QSignalSpy changed(&dropper, &EyeDropperButton::grabbedColorChanged);
    QTest::mousePress(&dropper, Qt::LeftButton, {}, press);
    EXPECT_TRUE(dropper.isGrabbing());
    QTest::mouseRelease(&dropper, Qt::LeftButton, {}, press);
    ASSERT_EQ(changed.count(), 1);
    EXPECT_EQ(changed.at(0).at(0).value<QRgb>(), qRgb(250, 1, 2))
        << "a release without a move samples the press";
    EXPECT_EQ(changing.count(), 0);
    EXPECT_FALSE(dropper.isGrabbing());

    // A drag follows the pointer across the desktop, negative coordinates included.
    QTest::mousePress(&dropper, Qt::LeftButton, {}, press);
    const QPoint farGlobal(-250, -150);
    const QPoint far = dropper.mapFromGlobal(farGlobal);
    // Carries the global point itself and the left button as held, as a move during a drag does.
    QMouseEvent move(QEvent::MouseMove, QPointF(far), QPointF(farGlobal), Qt::NoButton, Qt::LeftButton,
                     Qt::NoModifier);
    QApplication::sendEvent(&dropper, &move);
    QTest::mouseRelease(&dropper, Qt::LeftButton, {}, far);
    ASSERT_EQ(changing.count(), 1);
    EXPECT_EQ(changing.at(0).at(0).value<QRgb>(), qRgb(10, 200, 30));
    ASSERT_EQ(changed.count(), 2);
    EXPECT_EQ(changed.at(1).at(0).value<QRgb>(), qRgb(10, 200, 30));
    EXPECT_EQ(dropper.grabs, 2) << "one grab per press";
}

// A null picture ends the attempt at the press: no override cursor is left behind, and the release
// that follows reports no colour.
TEST(EyeDropper, WithoutAScreenPictureNoGrabStarts)
{
    ScreenDropper dropper;
    dropper.resize(24, 24);
    dropper.show();
    QApplication::processEvents();
    QSignalSpy changed(&dropper, &EyeDropperButton::grabbedColorChanged);
    QTest::mousePress(&dropper, Qt::LeftButton, {}, {5, 5});
    EXPECT_FALSE(dropper.isGrabbing());
    EXPECT_EQ(QGuiApplication::overrideCursor(), nullptr);
    QTest::mouseRelease(&dropper, Qt::LeftButton, {}, {5, 5});
    EXPECT_EQ(changed.count(), 0);
}

} // namespace
