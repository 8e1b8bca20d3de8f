// The canvas of the drawable surface as a user looks at a picture on it: fitted whole and centred at any
// size and resolution, zoomed about the pointer or the view's centre, scrolled to every part of it, and
// panned with the middle button, with Space held and with Control and the right button.

#include "CoreUi/CanvasGeometry.h"
#include "CoreUi/UiDrawableSurface.h"

#include <QApplication>
#include <QBackingStore>
#include <QComboBox>
#include <QGraphicsPixmapItem>
#include <QGraphicsProxyWidget>
#include <QGraphicsScene>
#include <QImage>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QScreen>
#include <QScrollBar>
#include <QSpinBox>
#include <QWheelEvent>

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <functional>
#include <memory>
#include <vector>

namespace {

using CoreUi::CanvasGeometry;
using CoreUi::UiDrawableSurface;

constexpr int kMargin = CanvasGeometry::Margin;
// A centre stands on the view's middle pixel: within half a pixel of the middle of a view of odd side.
constexpr double kHalf = 0.5 + 1e-3;

// A hosted widget that keeps count of the presses that reach it, and takes the wheel only with Shift held,
// as a selected image object does.
class PressCounter : public QWidget
{
public:
    int presses = 0;
    int wheels = 0;

protected:
    void mousePressEvent(QMouseEvent* event) override
    {
        ++presses;
        event->accept();
    }
    void wheelEvent(QWheelEvent* event) override
    {
        if (event->modifiers() & Qt::ShiftModifier) {
            ++wheels;
            event->accept();
        } else {
            event->ignore();
        }
    }
};

// A surface shown at a size, as the frame viewer lays one out, with pictures given as the viewer gives
// its rendered frames.
class Canvas : public ::testing::Test
{
protected:
    void SetUp() override { show(QSize(400, 300)); }

    void show(const QSize& size)
    {
        surface = std::make_unique<UiDrawableSurface>();
        surface->initialize();
        surface->resize(size);
        surface->show();
        QApplication::processEvents();
    }

    // A frame of the size rendered at the percent; the surface's resolution set first, as the viewer
    // sets it before it asks for the frame.
    void showPicture(int width, int height, int32_t percent = 100)
    {
        surface->setResolution(percent);
        auto* picture = new QImage(width, height, QImage::Format_ARGB32);
        picture->fill(QColor(200, 40, 60));
        surface->setImage(picture);
        QApplication::processEvents();
    }

    QWidget* viewport() const { return surface->viewport(); }
    QRectF viewportRect() const { return QRectF(viewport()->rect()); }
    QPointF centre() const { return viewportRect().center(); }
    // Where the scene point shows in the viewport.
    QPointF shown(const QPointF& scenePoint) const { return surface->viewportTransform().map(scenePoint); }
    QPointF sceneAt(const QPointF& viewportPoint) const
    {
        return surface->viewportTransform().inverted().map(viewportPoint);
    }
    // The picture's box in the viewport.
    QRectF pictureBox() const
    {
        return surface->viewportTransform().mapRect(QRectF(QPointF(0, 0), QSizeF(surface->getImageSize())));
    }

    void mouse(QEvent::Type type, QPointF at, Qt::MouseButton button, Qt::MouseButtons buttons,
               Qt::KeyboardModifiers modifiers = Qt::NoModifier)
    {
        QMouseEvent event(type, at, viewport()->mapToGlobal(at), button, buttons, modifiers);
        QApplication::sendEvent(viewport(), &event);
    }
    // A drag with the button from the point by the delta in four moves.
    void drag(Qt::MouseButton button, QPointF from, QPointF delta, Qt::KeyboardModifiers modifiers = {})
    {
        mouse(QEvent::MouseButtonPress, from, button, button, modifiers);
        for (int i = 1; i <= 4; ++i)
            mouse(QEvent::MouseMove, from + delta * i / 4, Qt::NoButton, button, modifiers);
        mouse(QEvent::MouseButtonRelease, from + delta, button, Qt::NoButton, modifiers);
    }
    void wheel(QPointF at, int notches, Qt::KeyboardModifiers modifiers = Qt::NoModifier)
    {
        QWheelEvent event(at, viewport()->mapToGlobal(at), QPoint(), QPoint(0, 120 * notches), Qt::NoButton,
                          modifiers, Qt::NoScrollPhase, false);
        QApplication::sendEvent(viewport(), &event);
    }
    void key(QEvent::Type type, int key, bool repeat = false)
    {
        QKeyEvent event(type, key, Qt::NoModifier, QString(), repeat);
        QApplication::sendEvent(surface.get(), &event);
    }

    std::unique_ptr<UiDrawableSurface> surface;
};

// The rendered side of a document side at the percent, as the canvas renders it: at least one pixel.
int renderedSide(int side, int32_t percent)
{
    return std::max(static_cast<int>(static_cast<float>(side) * (static_cast<float>(percent) / 100.0f)), 1);
}

struct DocumentCase
{
    int width, height;
};

const DocumentCase kDocuments[] = {{1, 1},       {1, 4000},   {4000, 1},     {6000, 4000},
                                   {4000, 6000}, {130000, 2}, {20000, 20000}};

// The resolution choice's percent for the document, as the frame viewer chooses it; index 0 is "Auto".
int32_t percentFor(UiDrawableSurface& surface, int index, const DocumentCase& document)
{
    surface.getResolutionChoice()->setCurrentIndex(index);
    return std::max(
        static_cast<int32_t>(surface.getResolutionFactorFor(document.width, document.height) * 100.0f), 1);
}

} // namespace

// Every document size from a single pixel to 20000 x 20000 at every resolution choice, and a sliver of
// 130000 x 2 at its automatic resolution: the fit shows the whole frame with the margin free, filling the
// view along one side, its centre at the view's centre. Frames of more than eight million pixels are checked
// on the arithmetic alone: their buffers would take gigabytes.
TEST_F(Canvas, FitShowsTheWholePictureCentredAtAnySizeAndResolution)
{
    const QSizeF view = viewportRect().size();
    for (const DocumentCase& document : kDocuments)
        for (int index = 0; index < 4; ++index) {
            // Rendered at full or half resolution, a frame 130000 pixels wide is wider than the view even at
            // the smallest zoom, 1 percent; its automatic resolution renders it 1300 pixels wide.
            if (document.width > 20000 && index != 0)
                continue;
            const int32_t percent = percentFor(*surface, index, document);
            const int w = renderedSide(document.width, percent);
            const int h = renderedSide(document.height, percent);
            const std::string name = std::to_string(document.width) + " x " +
                                     std::to_string(document.height) + " at " + std::to_string(percent) +
                                     " %";
            const int32_t fit = CanvasGeometry::fitScale(QSizeF(w, h), view);
            const double shownWidth = w * fit / 100.0;
            const double shownHeight = h * fit / 100.0;
            EXPECT_LE(shownWidth, view.width() - 2 * kMargin + 1e-9) << name;
            EXPECT_LE(shownHeight, view.height() - 2 * kMargin + 1e-9) << name;
            // One side fills the view up to the margin, but for the truncation to a whole percent.
            const double filled = std::max(shownWidth / (view.width() - 2 * kMargin),
                                           shownHeight / (view.height() - 2 * kMargin));
            EXPECT_GT(filled, 1.0 - 1.0 / fit - 1e-9) << name;
            const QRectF scene =
                CanvasGeometry::sceneRect(QRectF(0, 0, w, h), QRectF(), kMargin * 100.0 / fit);
            EXPECT_NEAR(scene.center().x(), w / 2.0, 1e-9) << name;
            EXPECT_NEAR(scene.center().y(), h / 2.0, 1e-9) << name;
            if (static_cast<double>(w) * h > 8.0e6)
                continue;

            surface->clear();
            surface->zoomFit();
            showPicture(w, h, percent);
            ASSERT_TRUE(surface->isFitMode()) << name;
            EXPECT_EQ(surface->getZoomScale(), fit) << name;
            const QRectF box = pictureBox();
            EXPECT_TRUE(viewportRect().adjusted(-0.5, -0.5, 0.5, 0.5).contains(box))
                << name << ": " << box.x() << "," << box.y() << " " << box.width() << "x" << box.height();
            EXPECT_NEAR(box.center().x(), centre().x(), kHalf) << name;
            EXPECT_NEAR(box.center().y(), centre().y(), kHalf) << name;
            // Nothing to scroll at the fit.
            EXPECT_EQ(surface->horizontalScrollBar()->maximum(), surface->horizontalScrollBar()->minimum())
                << name;
            EXPECT_EQ(surface->verticalScrollBar()->maximum(), surface->verticalScrollBar()->minimum())
                << name;
        }
}

// The fit follows the view's size, and the picture that arrives in another size or at another
// resolution.
TEST_F(Canvas, TheFitFollowsTheViewAndThePicture)
{
    showPicture(1200, 800);
    for (const QSize size : {QSize(900, 300), QSize(300, 900), QSize(401, 301)}) {
        surface->resize(size);
        QApplication::processEvents();
        const QRectF box = pictureBox();
        EXPECT_TRUE(viewportRect().adjusted(-0.5, -0.5, 0.5, 0.5).contains(box)) << size.width();
        EXPECT_NEAR(box.center().x(), centre().x(), kHalf) << size.width();
        EXPECT_NEAR(box.center().y(), centre().y(), kHalf) << size.width();
    }
    showPicture(300, 2000, 50);
    const QRectF box = pictureBox();
    EXPECT_NEAR(box.center().x(), centre().x(), kHalf);
    // Filled but for the truncation to a whole percent: one percent of the frame's height.
    EXPECT_LE(box.height(), viewportRect().height() - 2 * kMargin);
    EXPECT_GT(box.height(), viewportRect().height() - 2 * kMargin - 2000 / 100.0);
}

// The buttons and the spin box keep the scene point at the view's centre; the wheel with Control keeps
// the point under the pointer.
TEST_F(Canvas, ZoomingKeepsThePointUnderThePointerOrAtTheViewsCentre)
{
    showPicture(1200, 800);
    surface->getZoomSpinBox()->setValue(200);
    // Off the picture's centre, so that keeping the centre is no accident of the symmetry.
    surface->horizontalScrollBar()->setValue(surface->horizontalScrollBar()->value() - 400);
    surface->verticalScrollBar()->setValue(surface->verticalScrollBar()->value() + 250);
    const auto keepsCentre = [&](const char* step, const std::function<void()>& zoom) {
        const QPointF before = sceneAt(centre());
        zoom();
        const QPointF after = shown(before);
        EXPECT_NEAR(after.x(), centre().x(), kHalf) << step;
        EXPECT_NEAR(after.y(), centre().y(), kHalf) << step;
    };
    keepsCentre("zoom in", [&] { surface->zoomIn(); });
    EXPECT_EQ(surface->getZoomScale(), 205);
    keepsCentre("zoom out", [&] { surface->zoomOut(); });
    keepsCentre("spin box", [&] { surface->getZoomSpinBox()->setValue(320); });
    EXPECT_EQ(surface->getZoomScale(), 320);
    keepsCentre("original size", [&] { surface->zoomActual(); });
    EXPECT_EQ(surface->getZoomScale(), 100);

    surface->getZoomSpinBox()->setValue(300);
    for (const QPointF pointer : {QPointF(40, 50), QPointF(350, 260), QPointF(200, 20)})
        for (const int notches : {1, -1}) {
            const QPointF before = sceneAt(pointer);
            const int32_t scale = surface->getZoomScale();
            wheel(pointer, notches, Qt::ControlModifier);
            EXPECT_EQ(surface->getZoomScale(), scale + 5 * notches);
            const QPointF after = shown(before);
            EXPECT_NEAR(after.x(), pointer.x(), kHalf) << pointer.x() << " " << notches;
            EXPECT_NEAR(after.y(), pointer.y(), kHalf) << pointer.x() << " " << notches;
        }
}

// At every zoom the scroll range reaches each corner of the picture with the margin beyond it, and no
// further.
TEST_F(Canvas, EveryPartOfThePictureCanBeScrolledIntoViewAtEveryZoom)
{
    showPicture(1200, 800);
    QScrollBar* across = surface->horizontalScrollBar();
    QScrollBar* down = surface->verticalScrollBar();
    for (const int percent : {1, 30, 100, 300, 800}) {
        surface->getZoomSpinBox()->setValue(percent);
        for (const bool right : {false, true})
            for (const bool bottom : {false, true}) {
                across->setValue(right ? across->maximum() : across->minimum());
                down->setValue(bottom ? down->maximum() : down->minimum());
                const QPointF corner = shown(QPointF(right ? 1200 : 0, bottom ? 800 : 0));
                EXPECT_TRUE(viewportRect().adjusted(-1, -1, 1, 1).contains(corner))
                    << percent << " % " << right << bottom << ": " << corner.x() << "," << corner.y();
                // A picture larger than the view stops at the margin beyond its edge.
                const QRectF box = pictureBox();
                if (box.width() > viewportRect().width()) {
                    const double gap = right ? viewportRect().right() - box.right() : box.left();
                    EXPECT_NEAR(gap, kMargin, 1.5) << percent << " % " << right;
                }
                if (box.height() > viewportRect().height()) {
                    const double gap = bottom ? viewportRect().bottom() - box.bottom() : box.top();
                    EXPECT_NEAR(gap, kMargin, 1.5) << percent << " % " << bottom;
                }
            }
    }
}

// A hosted widget shows through the view, and every change of it does, without a buffer of its own size
// beside: a widget the size of a 24-megapixel picture would hold 95 MiB that nothing shows.
TEST_F(Canvas, AHostedWidgetShowsThroughTheViewWithoutABufferOfItsOwnSize)
{
    class Painted : public QWidget
    {
    public:
        QColor colour = Qt::red;

    protected:
        void paintEvent(QPaintEvent*) override { QPainter(this).fillRect(rect(), colour); }
    };
    showPicture(5000, 5000);
    auto* hosted = new Painted();
    hosted->resize(5000, 5000);
    QGraphicsProxyWidget* proxy = surface->addWidget(hosted);
    ASSERT_TRUE(proxy);
    hosted->show();
    hosted->update();
    QApplication::processEvents();
    const auto colourAtCentre = [&] {
        const QImage view = viewport()->grab().toImage();
        return QColor(view.pixel(view.width() / 2, view.height() / 2));
    };
    EXPECT_EQ(colourAtCentre(), QColor(Qt::red));
    hosted->colour = Qt::blue;
    hosted->update();
    QApplication::processEvents();
    EXPECT_EQ(colourAtCentre(), QColor(Qt::blue));
    const QBackingStore* buffer = hosted->backingStore();
    EXPECT_TRUE(!buffer || buffer->size().width() * buffer->size().height() < 1000 * 1000)
        << buffer->size().width() << " x " << buffer->size().height();
    surface->removeWidget(hosted);
    delete hosted;
}

// A hosted widget off the picture widens the scene so that it can be scrolled to, also once it was moved
// there; a picture of another size, or one rendered at another resolution, lays the scene out again and
// keeps the document point at the view's centre.
TEST_F(Canvas, TheSceneFollowsThePictureTheResolutionAndTheHostedWidgets)
{
    showPicture(1200, 800);
    // At the fit, a widget moved off the picture widens the scene beyond the view: the picture stays.
    const QRectF fitted = pictureBox();
    auto* far = new QWidget();
    far->resize(100, 50);
    QGraphicsProxyWidget* proxy = surface->addWidget(far);
    proxy->setPos(1500, 900);
    QApplication::processEvents();
    ASSERT_GT(surface->horizontalScrollBar()->maximum(), surface->horizontalScrollBar()->minimum());
    EXPECT_NEAR(pictureBox().x(), fitted.x(), kHalf);
    EXPECT_NEAR(pictureBox().y(), fitted.y(), kHalf);
    surface->getZoomSpinBox()->setValue(100);
    surface->horizontalScrollBar()->setValue(surface->horizontalScrollBar()->maximum());
    surface->verticalScrollBar()->setValue(surface->verticalScrollBar()->maximum());
    EXPECT_TRUE(viewportRect().contains(shown(QPointF(1600, 950))));
    EXPECT_TRUE(surface->sceneRect().contains(QRectF(1500, 900, 100, 50) + QMarginsF(15, 15, 15, 15)));
    // The picture's centre stays the scene's centre.
    EXPECT_NEAR(surface->sceneRect().center().x(), 600, 1e-6);
    surface->removeWidget(far);
    delete far;
    EXPECT_LT(surface->sceneRect().right(), 1300);

    // The view shows the document point (900, 600) at its centre, then the frame comes at half the
    // resolution: the same document point, now scene point (450, 300), stays at the centre, at the
    // same effective zoom.
    surface->getZoomSpinBox()->setValue(200);
    surface->horizontalScrollBar()->setValue(surface->horizontalScrollBar()->value() +
                                             qRound(shown(QPointF(900, 600)).x() - centre().x()));
    surface->verticalScrollBar()->setValue(surface->verticalScrollBar()->value() +
                                           qRound(shown(QPointF(900, 600)).y() - centre().y()));
    showPicture(600, 400, 50);
    EXPECT_EQ(surface->getZoomScale(), 400);
    EXPECT_EQ(surface->getZoomSpinBox()->value(), 200);
    EXPECT_NEAR(shown(QPointF(450, 300)).x(), centre().x(), kHalf);
    EXPECT_NEAR(shown(QPointF(450, 300)).y(), centre().y(), kHalf);
    EXPECT_TRUE(surface->sceneRect().contains(QRectF(0, 0, 600, 400)));
    EXPECT_LT(surface->sceneRect().right(), 620);

    // A sliver one pixel wide is rendered one pixel wide at every resolution: the frame's size stays, and
    // the scene is laid out for the new resolution all the same.
    showPicture(1, 400, 100);
    surface->getZoomSpinBox()->setValue(100);
    showPicture(1, 400, 50);
    EXPECT_EQ(surface->getZoomScale(), 200);
    showPicture(1, 400, 25);
    EXPECT_EQ(surface->getZoomScale(), 400);
}

// Middle-button drags and left drags with Space held pan by the drag and never reach the hosted widgets;
// Control with a right drag pans as before. The hand shows while a pan is under way, the open hand while
// Space is held.
TEST_F(Canvas, DragsWithTheMiddleButtonOrWithSpaceHeldPanByTheDrag)
{
    showPicture(1200, 800);
    surface->getZoomSpinBox()->setValue(100);
    auto* layer = new PressCounter();
    layer->resize(1200, 800);
    surface->addWidget(layer);
    QApplication::processEvents();
    const QPointF mark(600, 400);

    const auto pansBy = [&](const char* gesture, const std::function<void()>& run, QPointF expected) {
        const QPointF before = shown(mark);
        run();
        const QPointF moved = shown(mark) - before;
        EXPECT_NEAR(moved.x(), expected.x(), 0.5) << gesture;
        EXPECT_NEAR(moved.y(), expected.y(), 0.5) << gesture;
    };
    pansBy("middle", [&] { drag(Qt::MiddleButton, {200, 150}, {-60, 40}); }, {-60, 40});
    EXPECT_EQ(layer->presses, 0);
    EXPECT_EQ(QApplication::overrideCursor(), nullptr);

    key(QEvent::KeyPress, Qt::Key_Space);
    key(QEvent::KeyPress, Qt::Key_Space, true);
    EXPECT_EQ(viewport()->cursor().shape(), Qt::OpenHandCursor);
    pansBy("space",
           [&] {
               mouse(QEvent::MouseButtonPress, {200, 150}, Qt::LeftButton, Qt::LeftButton);
               ASSERT_TRUE(QApplication::overrideCursor());
               EXPECT_EQ(QApplication::overrideCursor()->shape(), Qt::ClosedHandCursor);
               mouse(QEvent::MouseMove, {230, 130}, Qt::NoButton, Qt::LeftButton);
               mouse(QEvent::MouseMove, {250, 120}, Qt::NoButton, Qt::LeftButton);
               mouse(QEvent::MouseButtonRelease, {250, 120}, Qt::LeftButton, Qt::NoButton);
           },
           {50, -30});
    EXPECT_EQ(layer->presses, 0);
    EXPECT_EQ(QApplication::overrideCursor(), nullptr);
    key(QEvent::KeyRelease, Qt::Key_Space, true);
    EXPECT_EQ(viewport()->cursor().shape(), Qt::OpenHandCursor) << "an auto-repeated release";
    key(QEvent::KeyRelease, Qt::Key_Space);
    EXPECT_EQ(viewport()->cursor().shape(), Qt::ArrowCursor);

    // Without Space a left drag is the hosted widget's again, and pans nothing.
    pansBy("left", [&] { drag(Qt::LeftButton, {200, 150}, {-60, 40}); }, {0, 0});
    EXPECT_EQ(layer->presses, 1);
    // Control with a right drag by (+10, -5) scrolls the view by (-10, +5).
    const int across = surface->horizontalScrollBar()->value();
    const int down = surface->verticalScrollBar()->value();
    pansBy("control right",
           [&] {
               drag(Qt::RightButton, {200, 150}, {10, -5}, Qt::ControlModifier);
           },
           {10, -5});
    EXPECT_EQ(surface->horizontalScrollBar()->value(), across - 10);
    EXPECT_EQ(surface->verticalScrollBar()->value(), down + 5);
    pansBy("right without control", [&] { drag(Qt::RightButton, {200, 150}, {10, -5}); }, {0, 0});
    EXPECT_EQ(QApplication::overrideCursor(), nullptr);

    // Space that goes elsewhere with the focus arms nothing.
    key(QEvent::KeyPress, Qt::Key_Space);
    QFocusEvent out(QEvent::FocusOut, Qt::OtherFocusReason);
    QApplication::sendEvent(surface.get(), &out);
    pansBy("after focus out", [&] { drag(Qt::LeftButton, {200, 150}, {-60, 40}); }, {0, 0});
    surface->removeWidget(layer);
    delete layer;
}

// The wheel scrolls vertically and with Shift horizontally where the picture is larger than the view, and
// a hosted widget that takes the wheel keeps it; at the fit there is nothing to scroll.
TEST_F(Canvas, TheWheelScrollsWhereNoHostedWidgetTakesIt)
{
    showPicture(1200, 800);
    const QPointF mark(600, 400);
    QPointF before = shown(mark);
    wheel({200, 150}, -2);
    wheel({200, 150}, -2, Qt::ShiftModifier);
    EXPECT_EQ(shown(mark), before) << "the fitted picture stays";

    surface->getZoomSpinBox()->setValue(100);
    const int step = QApplication::wheelScrollLines() * surface->verticalScrollBar()->singleStep();
    ASSERT_GT(step, 0);
    before = shown(mark);
    wheel({200, 150}, -1);
    EXPECT_EQ(shown(mark) - before, QPointF(0, -step));
    before = shown(mark);
    wheel({200, 150}, 1, Qt::ShiftModifier);
    const int across = QApplication::wheelScrollLines() * surface->horizontalScrollBar()->singleStep();
    EXPECT_EQ(shown(mark) - before, QPointF(across, 0));

    auto* taker = new PressCounter();
    taker->resize(100, 100);
    QGraphicsProxyWidget* proxy = surface->addWidget(taker);
    proxy->setPos(sceneAt({200, 150}) - QPointF(50, 50));
    QApplication::processEvents();
    before = shown(mark);
    wheel({200, 150}, 1, Qt::ShiftModifier);
    EXPECT_EQ(taker->wheels, 1);
    EXPECT_EQ(shown(mark), before);
    wheel({200, 150}, 1);
    EXPECT_EQ(shown(mark) - before, QPointF(0, step)) << "the widget leaves the plain wheel to the view";
    surface->removeWidget(taker);
    delete taker;
}

// A picture fitted beyond 800 percent keeps its zoom on Zoom In; at half resolution as well.
TEST_F(Canvas, ZoomInNeverZoomsOut)
{
    for (const int32_t percent : {100, 50}) {
        surface->zoomFit();
        showPicture(4, 3, percent);
        const int32_t fit = surface->getZoomScale();
        ASSERT_GT(fit * percent / 100, 800);
        surface->zoomIn();
        EXPECT_EQ(surface->getZoomScale(), fit) << percent;
        wheel(centre(), 1, Qt::ControlModifier);
        EXPECT_EQ(surface->getZoomScale(), fit) << percent;
        surface->zoomOut();
        EXPECT_LT(surface->getZoomScale(), fit) << percent;
    }
}

// The zoom box shows the zoom the view has, a fit far beyond the top of its range too, at any resolution;
// once the zoom is back within the range the box offers the range again.
TEST_F(Canvas, TheZoomBoxShowsTheZoomOfAFitBeyondItsRange)
{
    QSpinBox* box = surface->getZoomSpinBox();
    for (const int32_t percent : {100, 50}) {
        surface->zoomFit();
        showPicture(4, 3, percent);
        const int32_t fit = surface->getZoomScale();
        const int shown = static_cast<int>(static_cast<float>(percent) / 100.0f * static_cast<float>(fit));
        ASSERT_GT(shown, UiDrawableSurface::ZoomRangeTop) << percent;
        EXPECT_EQ(box->value(), shown) << percent;
        surface->zoomOut();
        EXPECT_EQ(box->value(), static_cast<int>(static_cast<float>(percent) / 100.0f *
                                                 static_cast<float>(surface->getZoomScale())))
            << percent;
        EXPECT_GT(box->value(), UiDrawableSurface::ZoomRangeTop) << percent;
        surface->zoomActual();
        EXPECT_EQ(box->value(), 100) << percent;
        EXPECT_EQ(box->maximum(), UiDrawableSurface::ZoomRangeTop) << percent;
    }
}

// Another document's picture, after the surface was cleared for it, opens fitted whatever zoom the last
// one was left at; a picture of the same document at another size keeps the zoom chosen.
TEST_F(Canvas, ThePictureShownAfterAClearIsFitted)
{
    for (const auto& leave : std::vector<std::function<void()>>{
             [&] { surface->zoomActual(); }, [&] { surface->getZoomSpinBox()->setValue(300); }}) {
        surface->zoomFit();
        showPicture(1200, 800);
        leave();
        ASSERT_FALSE(surface->isFitMode());
        showPicture(1000, 800);
        EXPECT_FALSE(surface->isFitMode());
        surface->clear();
        showPicture(600, 900);
        EXPECT_TRUE(surface->isFitMode());
        EXPECT_TRUE(surface->getZoomFitAction()->isChecked());
        EXPECT_FALSE(surface->getOriginalSizeAction()->isChecked());
        const QRectF box = pictureBox();
        EXPECT_NEAR(box.center().x(), centre().x(), 1.0);
        EXPECT_NEAR(box.center().y(), centre().y(), 1.0);
        EXPECT_EQ(surface->getZoomScale(), CanvasGeometry::fitScale(QSizeF(600, 900), viewportRect().size()));
    }
}

// The checkerboard shows through a picture's translucent pixels and not at all beneath an opaque one; an
// opaque picture is drawn from its own pixels, and the next picture of its size is written into them
// without a copy.
TEST_F(Canvas, APictureShowsOverTheCheckerboardWhereItIsTranslucentAndIsRewrittenInPlace)
{
    surface->zoomFit();
    const struct
    {
        const char* name;
        QImage::Format format;
        QColor colour;
    } cases[] = {{"opaque", QImage::Format_RGB32, QColor(200, 40, 60)},
                 {"opaque in the alpha format", QImage::Format_ARGB32, QColor(200, 40, 60)},
                 {"translucent", QImage::Format_ARGB32, QColor(200, 40, 60, 0)}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        auto* picture = new QImage(40, 40, c.format);
        picture->fill(c.colour);
        surface->setImage(picture);
        QApplication::processEvents();
        const QImage grabbed = viewport()->grab().toImage();
        // Two neighbouring squares of the checkerboard, one grey and one white, well inside each.
        const QColor a = grabbed.pixelColor(shown(QPointF(5, 5)).toPoint());
        const QColor b = grabbed.pixelColor(shown(QPointF(15, 5)).toPoint());
        if (c.colour.alpha() == 255) {
            EXPECT_EQ(a.rgb(), c.colour.rgb());
            EXPECT_EQ(b.rgb(), c.colour.rgb());
        } else {
            EXPECT_NE(a.rgb(), b.rgb()) << "the checkerboard shows through";
        }
    }

    // An opaque picture's pixmap shares its pixels; writing the next picture into them copies nothing.
    auto* picture = new QImage(40, 40, QImage::Format_RGB32);
    picture->fill(QColor(10, 20, 30));
    surface->setImage(picture);
    EXPECT_EQ(surface->getImageItem()->pixmap().toImage().constBits(), picture->constBits());
    QImage* again = surface->getImageToRewrite();
    ASSERT_EQ(again, picture);
    const uchar* pixels = again->constBits();
    again->fill(QColor(30, 200, 90));
    EXPECT_EQ(again->constBits(), pixels);
    surface->setImage(again);
    QApplication::processEvents();
    const QImage grabbed = viewport()->grab().toImage();
    EXPECT_EQ(grabbed.pixelColor(pictureBox().center().toPoint()).rgb(), QColor(30, 200, 90).rgb());
}

// Details laid over the picture at Original Size, where the picture is scaled up to the view: every screen
// pixel shows the detail that lies over it, and the picture or the checkerboard wherever no opaque detail
// drawn one on one does, the picture below such details left undrawn or not, also once the view has moved
// so that a detail covers only part of it, and where the detail is drawn scaled.
TEST_F(Canvas, EveryScreenPixelShowsTheDetailOverItOrElseThePicture)
{
    const QColor picture(200, 40, 60);
    const QColor detail(10, 120, 200);
    const struct
    {
        const char* name;
        // The detail's scene rectangle, of the picture's 400 x 300 at the resolution of 50 %.
        QRectF rect;
        int zoom;
        bool translucent;
        // Where the view's centre is moved, in scene units.
        QPointF centre;
    } cases[] = {
        {"over the whole picture", QRectF(0, 0, 400, 300), 0, false, QPointF(200, 150)},
        {"over its left half", QRectF(0, 0, 200, 300), 0, false, QPointF(200, 150)},
        {"over a part in the view's middle", QRectF(150, 100, 100, 100), 0, false, QPointF(200, 150)},
        {"over its left half, the view moved onto its edge", QRectF(0, 0, 200, 300), 0, false,
         QPointF(150, 100)},
        {"scaled at a zoom of 300 %", QRectF(0, 0, 400, 300), 300, false, QPointF(200, 150)},
        {"translucent", QRectF(0, 0, 400, 300), 0, true, QPointF(200, 150)}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        showPicture(800, 600, 50);
        surface->zoomActual();
        if (c.zoom > 0)
            surface->setZoomScale(c.zoom);
        surface->centerOn(c.centre);
        auto* image = new QImage(int(c.rect.width() * 2), int(c.rect.height() * 2), QImage::Format_ARGB32);
        image->fill(c.translucent ? QColor(10, 120, 200, 0) : detail);
        surface->addDetail(image, c.rect, 1.0f, 1);
        QApplication::processEvents();
        const QImage grabbed = viewport()->grab().toImage();
        const QRectF box = pictureBox();
        const QRectF over = surface->viewportTransform().mapRect(c.rect);
        int wrong = 0;
        int detailPixels = 0;
        for (int y = 0; y < grabbed.height(); ++y)
            for (int x = 0; x < grabbed.width(); ++x) {
                const QRectF pixel(x, y, 1, 1);
                // Pixels the edges of the picture or the detail cut are left out.
                const bool inDetail = over.contains(pixel);
                const bool inPicture = box.contains(pixel);
                if (!inDetail && (!inPicture || over.intersects(pixel)))
                    continue;
                const QRgb seen = grabbed.pixel(x, y);
                if (inDetail) {
                    ++detailPixels;
                    // Through a translucent detail the checkerboard, never the picture.
                    wrong += c.translucent ? seen == picture.rgb() : seen != detail.rgb();
                } else {
                    wrong += seen != picture.rgb();
                }
            }
        EXPECT_EQ(wrong, 0);
        EXPECT_GT(detailPixels, 1000);
        surface->clearDetails();
    }
}

// The checkerboard costs a picture of its size: it is made once a picture shows through it, kept for
// later pictures of that size, and let go at another size; an opaque photograph never waits for it.
TEST_F(Canvas, TheCheckerboardIsMadeOnceAPictureOfItsSizeShowsThroughIt)
{
    const auto checkerboard = [&]() -> const QGraphicsPixmapItem* {
        for (const QGraphicsItem* item : surface->scene()->items())
            if (const auto* pixmap = dynamic_cast<const QGraphicsPixmapItem*>(item))
                if (pixmap->zValue() == 0.0)
                    return pixmap;
        return nullptr;
    };
    const struct
    {
        const char* name;
        QSize size;
        QImage::Format format;
        int alpha;
        bool made;
    } steps[] = {
        {"an opaque landscape photograph", {1200, 800}, QImage::Format_RGB32, 255, false},
        {"opaque in the alpha format", {1200, 800}, QImage::Format_ARGB32, 255, false},
        {"translucent", {1200, 800}, QImage::Format_ARGB32, 0, true},
        {"opaque again, of the same size", {1200, 800}, QImage::Format_RGB32, 255, true},
        {"an opaque portrait", {800, 1200}, QImage::Format_RGB32, 255, false},
        {"a translucent portrait", {800, 1200}, QImage::Format_ARGB32, 0, true},
        {"one pixel thin and opaque", {800, 1}, QImage::Format_RGB32, 255, false},
    };
    for (const auto& step : steps) {
        SCOPED_TRACE(step.name);
        const QColor colour(200, 40, 60, step.alpha);
        auto* picture = new QImage(step.size, step.format);
        picture->fill(colour);
        surface->setImage(picture);
        surface->zoomFit();
        QApplication::processEvents();
        const QGraphicsPixmapItem* board = checkerboard();
        ASSERT_TRUE(board);
        EXPECT_EQ(!board->pixmap().isNull(), step.made);
        EXPECT_EQ(board->isVisible(), step.alpha < 255);
        if (step.made) {
            EXPECT_EQ(board->pixmap().size(), step.size);
        }
        // A sliver shows blended with what lies around it: only the photographs' middles are looked at.
        if (step.size.height() < 10)
            continue;
        const QImage grabbed = viewport()->grab().toImage();
        const QColor middle = grabbed.pixelColor(pictureBox().center().toPoint());
        if (step.alpha == 255)
            EXPECT_EQ(middle.rgb(), colour.rgb());
        else
            // White or light grey, not the picture's red.
            EXPECT_GT(middle.green(), 200) << "the checkerboard shows through";
    }
    // Asked for, it is at the picture's size, as drawn.
    ASSERT_TRUE(surface->getBackground());
    EXPECT_EQ(surface->getBackground()->size(), QSize(800, 1));
    EXPECT_EQ(surface->getBackground()->pixel(3, 0), qRgb(240, 240, 240));
    EXPECT_EQ(surface->getBackground()->pixel(13, 0), qRgb(255, 255, 255));
}

namespace {

// A picture whose every pixel tells its place (a row written with another stride or at another offset
// shows), opaque or with a translucent corner.
void drawPattern(QImage& picture, bool translucent)
{
    for (int y = 0; y < picture.height(); ++y) {
        auto* row = reinterpret_cast<QRgb*>(picture.scanLine(y));
        for (int x = 0; x < picture.width(); ++x) {
            const int alpha = translucent && x < picture.width() / 3 && y < picture.height() / 3 ? 90 : 255;
            row[x] = qRgba((x * 7) & 255, (y * 13) & 255, (x + 3 * y) & 255, alpha);
        }
    }
}

// Counts the paints of a widget.
class PaintCounter : public QObject
{
public:
    explicit PaintCounter(QWidget* widget) { widget->installEventFilter(this); }
    int paints = 0;

protected:
    bool eventFilter(QObject*, QEvent* event) override
    {
        if (event->type() == QEvent::Paint)
            ++paints;
        return false;
    }
};

// What the window of the widget shows on the screen: the pixels its paints left.
QImage onScreen(QWidget* widget)
{
    return widget->screen()
        ->grabWindow(widget->window()->winId())
        .toImage()
        .convertToFormat(QImage::Format_RGB32);
}

int screenDifference(const QImage& a, const QImage& b)
{
    if (a.size() != b.size())
        return -1;
    int count = 0;
    for (int y = 0; y < a.height(); ++y)
        for (int x = 0; x < a.width(); ++x)
            count += a.pixel(x, y) != b.pixel(x, y);
    return count;
}

} // namespace

// A surface inside a window of its own, as the frame viewer holds one, at the fit or at a zoom of 10 %.
struct SurfaceInWindow
{
    explicit SurfaceInWindow(bool fit) : surface(new UiDrawableSurface(&window))
    {
        surface->initialize();
        window.resize(400, 300);
        surface->setGeometry(0, 0, 400, 300);
        window.show();
        surface->setResolution(100);
        if (fit)
            surface->zoomFit();
        else
            surface->getZoomSpinBox()->setValue(10);
        QApplication::processEvents();
    }
    QWidget window;
    UiDrawableSurface* surface;
};

// A canvas whose size the user adjusts brings the frame at another size with each change, as the frame
// viewer hands it over: written into the picture the label gives for that size. Each change paints the
// view once, and the screen then shows what a fresh view shown that picture shows, at the fit and at a
// zoom of the user's; the picture is written into the memory of the one before while the size shrinks, or
// grows by a little, and into new memory when it grows by more, or shrinks below half.
TEST(CanvasSizeChange, PaintsOnceAndShowsWhatAFreshViewShows)
{
    const struct
    {
        QSize size;
        bool translucent;
        bool sameMemory;
    } steps[] = {{{1200, 800}, false, false}, {{1200, 790}, false, true},   {{1200, 780}, false, true},
                 {{1200, 780}, false, true},  {{1210, 800}, false, true},   {{1200, 800}, true, true},
                 {{1200, 770}, true, true},   {{2400, 1600}, false, false}, {{2400, 1590}, false, true},
                 {{900, 600}, false, false},  {{1, 600}, false, false},     {{600, 1}, false, true}};
    for (const bool fit : {true, false}) {
        SCOPED_TRACE(fit ? "at the fit" : "at 10 %");
        SurfaceInWindow changed(fit);
        UiDrawableSurface* surface = changed.surface;
        PaintCounter counter(surface->viewport());
        const uchar* before = nullptr;
        for (const auto& step : steps) {
            SCOPED_TRACE(testing::Message() << step.size.width() << " x " << step.size.height()
                                            << (step.translucent ? ", translucent" : ""));
            QImage* picture = surface->getImageToRewrite(step.size);
            ASSERT_EQ(picture->size(), step.size);
            if (before) {
                EXPECT_EQ(picture->constBits() == before, step.sameMemory) << "the memory of the one before";
            }
            drawPattern(*picture, step.translucent);
            before = picture->constBits();
            counter.paints = 0;
            surface->setImage(picture);
            QApplication::processEvents();
            EXPECT_EQ(counter.paints, 1);

            SurfaceInWindow fresh(fit);
            auto* same = new QImage(step.size, QImage::Format_ARGB32);
            drawPattern(*same, step.translucent);
            fresh.surface->setImage(same);
            QApplication::processEvents();
            ASSERT_EQ(fresh.surface->getZoomScale(), surface->getZoomScale());
            EXPECT_EQ(screenDifference(onScreen(surface), onScreen(fresh.surface)), 0);
        }
    }

    // Pixels of the picture shown that are also held elsewhere stay as they are: the next picture is
    // written into other memory.
    SurfaceInWindow held(true);
    QImage* first = held.surface->getImageToRewrite(QSize(300, 200));
    drawPattern(*first, false);
    held.surface->setImage(first);
    const QImage kept = *held.surface->getImage();
    const QImage before = kept.copy();
    QImage* next = held.surface->getImageToRewrite(QSize(300, 190));
    EXPECT_NE(next->constBits(), kept.constBits());
    next->fill(QColor(30, 200, 90));
    held.surface->setImage(next);
    QApplication::processEvents();
    EXPECT_EQ(kept, before);
}

// The checkerboard under a translucent picture shows on the screen as the view draws its pixmap, at the
// fit, zoomed out and in, scrolled, after new pictures over it and when a part of the view is painted again
// (held against the same part painted with the plain item: a part painted again may differ from a whole
// paint).
TEST(CanvasCheckerboard, ShowsAsTheViewDrawsItsPixmapWhateverThePictureAndTheZoom)
{
    const struct
    {
        const char* name;
        QSize size;
        int zoom; // 0: the fit
        QPoint scroll;
    } cases[] = {
        {"at the fit, nearly at screen size", {410, 290}, 0, {}},
        {"a large picture at the fit", {1620, 1080}, 0, {}},
        {"zoomed out", {1200, 800}, 37, {}},
        {"at 96 %", {380, 260}, 96, {}},
        {"at 100 %", {300, 200}, 100, {}},
        {"zoomed in", {130, 90}, 257, {}},
        {"zoomed in on a sliver", {41, 3}, 333, {}},
        {"larger than the view, scrolled", {1200, 800}, 150, {150, 90}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        SurfaceInWindow shown(c.zoom == 0);
        if (c.zoom != 0)
            shown.surface->getZoomSpinBox()->setValue(c.zoom);
        QWidget* viewport = shown.surface->viewport();
        for (int picture = 0; picture < 3; ++picture) {
            SCOPED_TRACE(picture);
            auto* image = new QImage(c.size, QImage::Format_ARGB32);
            for (int y = 0; y < image->height(); ++y) {
                auto* row = reinterpret_cast<QRgb*>(image->scanLine(y));
                for (int x = 0; x < image->width(); ++x)
                    row[x] = qRgba((x * 7 + picture * 50) & 255, (y * 13) & 255, (x + 3 * y) & 255,
                                   ((x / 5 + y / 3 + picture) % 4) * 85);
            }
            shown.surface->setImage(image);
            QApplication::processEvents();
            if (picture == 0 && !c.scroll.isNull()) {
                shown.surface->horizontalScrollBar()->setValue(c.scroll.x());
                shown.surface->verticalScrollBar()->setValue(c.scroll.y());
                QApplication::processEvents();
            }
            const QImage whole = onScreen(&shown.window);
            viewport->update(QRect(13, 7, 90, 61));
            QApplication::processEvents();
            const QImage part = onScreen(&shown.window);

            // The same view with the checkerboard's pixmap drawn by a plain item of the view.
            QGraphicsPixmapItem* board = nullptr;
            for (QGraphicsItem* item : shown.surface->scene()->items())
                if (auto* pixmap = dynamic_cast<QGraphicsPixmapItem*>(item))
                    if (pixmap->zValue() == 0.0)
                        board = pixmap;
            ASSERT_TRUE(board);
            ASSERT_TRUE(board->isVisible());
            ASSERT_FALSE(board->pixmap().isNull());
            QGraphicsPixmapItem plain(board->pixmap());
            plain.setZValue(0.0);
            shown.surface->scene()->addItem(&plain);
            board->setVisible(false);
            viewport->update();
            QApplication::processEvents();
            const QImage reference = onScreen(&shown.window);
            viewport->update(QRect(13, 7, 90, 61));
            QApplication::processEvents();
            const QImage referencePart = onScreen(&shown.window);
            shown.surface->scene()->removeItem(&plain);
            board->setVisible(true);
            QApplication::processEvents();

            EXPECT_EQ(screenDifference(whole, reference), 0);
            EXPECT_EQ(screenDifference(part, referencePart), 0);
        }
    }
}
