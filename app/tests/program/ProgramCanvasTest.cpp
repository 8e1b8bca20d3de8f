// Photographs on the canvas as a user looks at them in the running program: a 6000 x 4000 and a 4000 x 6000
// picture imported through the File menu open fitted and centred (the picture's box measured in a picture
// of the screen); at 300 percent a middle-button drag and a drag with Space held pan by the drag, and the
// wheel scrolls to each of the picture's corners; the content preview of the picture's layer repaints
// without a painter warning. A picture of the screen at each step goes to the build folder.

#include "ProgramDriving.h"
#include "ProgramFixture.h"

#include "CoreUi/CanvasGeometry.h"
#include "CoreUi/UiDrawableSurface.h"
#include "MessageLog.h"
#include "Tarne/MainWindow.h"
#include "Tarne/TarneStartup.h"
#include "Tarne/UiApplication.h"
#include "Tarne/UiTarneModelWindow.h"

#include <QApplication>
#include <QImage>
#include <QPainter>
#include <QScrollBar>
#include <QSpinBox>
#include <QTest>
#include <QWheelEvent>

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <filesystem>

namespace {

using namespace TarneTest;
using NTarne::UiTarneModelWindow;

// A picture that shows where it is: golden, a blue line every 500 pixels, and a square of its own colour
// in each corner (red top left, green top right, magenta bottom left, cyan bottom right).
std::string writePhoto(const ProgramEnvironment& environment, const std::string& name, int width, int height)
{
    QImage picture(width, height, QImage::Format_RGB32);
    picture.fill(QColor(230, 180, 40));
    {
        QPainter painter(&picture);
        for (int x = 0; x < width; x += 500)
            painter.fillRect(x, 0, 40, height, QColor(40, 110, 220));
        for (int y = 0; y < height; y += 500)
            painter.fillRect(0, y, width, 40, QColor(40, 110, 220));
        const int side = std::min(width, height) / 40;
        painter.fillRect(0, 0, side, side, QColor(220, 40, 40));
        painter.fillRect(width - side, 0, side, side, QColor(40, 200, 60));
        painter.fillRect(0, height - side, side, side, QColor(200, 40, 200));
        painter.fillRect(width - side, height - side, side, side, QColor(40, 200, 200));
    }
    const std::string file = environment.path(name);
    EXPECT_TRUE(picture.save(QString::fromStdString(file), "PNG")) << file;
    return file;
}

// The bounding box of the picture's pixels (strongly coloured, unlike the greys around it) within the
// area of the screen picture; empty when there are none.
QRect pictureBoxIn(const QImage& shot, const QRect& area)
{
    int left = area.right() + 1, top = area.bottom() + 1, right = area.left() - 1, bottom = area.top() - 1;
    for (int y = area.top(); y <= area.bottom(); ++y)
        for (int x = area.left(); x <= area.right(); ++x) {
            const QColor c = shot.pixelColor(x, y);
            if (std::max({c.red(), c.green(), c.blue()}) - std::min({c.red(), c.green(), c.blue()}) < 80)
                continue;
            left = std::min(left, x);
            right = std::max(right, x);
            top = std::min(top, y);
            bottom = std::max(bottom, y);
        }
    return right < left ? QRect() : QRect(QPoint(left, top), QPoint(right, bottom));
}

// The left column of the first blue line that runs down the whole area, and the top row of the first that
// runs across it, in the screen picture; -1 where there is none.
QPoint blueLinesIn(const QImage& shot, const QRect& area)
{
    const auto blue = [&](int x, int y) {
        const QColor c = shot.pixelColor(x, y);
        return c.blue() > 150 && c.red() < 110 && c.green() < 160;
    };
    QPoint found(-1, -1);
    for (int x = area.left(); x <= area.right() && found.x() < 0; ++x) {
        int count = 0;
        for (int y = area.top(); y <= area.bottom(); ++y)
            count += blue(x, y);
        if (count > area.height() * 0.6)
            found.setX(x);
    }
    for (int y = area.top(); y <= area.bottom() && found.y() < 0; ++y) {
        int count = 0;
        for (int x = area.left(); x <= area.right(); ++x)
            count += blue(x, y);
        if (count > area.width() * 0.6)
            found.setY(y);
    }
    return found;
}

QList<QWidget*> visibleTiles(QWidget* window)
{
    QList<QWidget*> tiles;
    for (QWidget* child : window->findChildren<QWidget*>())
        if (child->isVisible() && child->inherits("ModelUi::UiDocumentAssemblyItem"))
            tiles.append(child);
    std::sort(tiles.begin(), tiles.end(), [window](QWidget* a, QWidget* b) {
        const QPoint pa = a->mapTo(window, QPoint());
        const QPoint pb = b->mapTo(window, QPoint());
        return pa.y() != pb.y() ? pa.y() < pb.y() : pa.x() < pb.x();
    });
    return tiles;
}

} // namespace

TEST(ProgramCanvas, PhotographsOpenFittedAndCentredAndPanToEveryCorner)
{
    ProgramEnvironment environment;
    const std::string landscape = writePhoto(environment, "landscape.png", 6000, 4000);
    const std::string portrait = writePhoto(environment, "portrait.png", 4000, 6000);
    const std::string saved = environment.path("Projects/photos.tarne");
    std::filesystem::create_directories(environment.path("Projects"));

    AnsweredRun program;
    std::unique_ptr<ModalAnswers>& answers = program.answers;
    std::unique_ptr<ZavrekTest::MessageLog> messages;
    program.hooks.applicationCreated = [&](UiApplication&) {
        answers = std::make_unique<ModalAnswers>();
        messages = std::make_unique<ZavrekTest::MessageLog>(QStringLiteral("QPainter"));
    };
    const auto scenario = inShownWindow([&](UiTarneModelWindow* projectWindow, MainWindow* window) {
        int shot = 0;
        QImage screen;
        const auto snap = [&](const QString& step) {
            QTest::qWait(150);
            const QString file =
                saveShot(window, QString("canvas-%1-%2.png").arg(++shot, 2, 10, QChar('0')).arg(step));
            EXPECT_FALSE(file.isEmpty()) << step.toStdString();
            screen = QImage(file);
        };

        for (const std::string& picture : {landscape, portrait}) {
            answers->expect(chooseFile(picture));
            const size_t before = documentNames(projectOf(projectWindow)).size();
            ASSERT_TRUE(clickMenuEntry(window, "menuFile", byCommand("CNewImageDocumentFromFile")));
            ASSERT_TRUE(QTest::qWaitFor(
                [&] { return documentNames(projectOf(projectWindow)).size() == before + 1; }, 120000))
                << answers->state() << "; " << documentsText(projectOf(projectWindow));
        }
        QList<QWidget*> tiles;
        ASSERT_TRUE(QTest::qWaitFor([&] { return (tiles = visibleTiles(window)).size() == 2; }, 10000));

        CoreUi::UiDrawableSurface* surface = nullptr;
        QWidget* viewport = nullptr;
        // The viewport's rectangle in the window's picture.
        const auto viewArea = [&] { return QRect(viewport->mapTo(window, QPoint(0, 0)), viewport->size()); };
        const auto showTile = [&](int index, QSize rendered) {
            QTest::mouseClick(tiles[index], Qt::LeftButton, {}, tiles[index]->rect().center());
            return QTest::qWaitFor(
                [&] {
                    surface = shownCanvas(window);
                    return surface && surface->getImage() && surface->getImageSize() == rendered;
                },
                60000);
        };
        // Fitted: the whole picture inside the view, one side filling it but for the margin, its middle
        // within a pixel of the view's middle.
        const auto checkFitted = [&](const char* name) {
            viewport = surface->viewport();
            const QRect area = viewArea();
            const QRect box = pictureBoxIn(screen, area);
            ASSERT_FALSE(box.isEmpty()) << name;
            const QPointF middle(box.left() + box.width() / 2.0, box.top() + box.height() / 2.0);
            const QPointF centre(area.left() + area.width() / 2.0, area.top() + area.height() / 2.0);
            EXPECT_NEAR(middle.x(), centre.x(), 1.0) << name;
            EXPECT_NEAR(middle.y(), centre.y(), 1.0) << name;
            const int margin = CoreUi::CanvasGeometry::Margin;
            EXPECT_GE(box.left() - area.left(), margin - 1) << name;
            EXPECT_GE(box.top() - area.top(), margin - 1) << name;
            EXPECT_GE(area.right() - box.right(), margin - 1) << name;
            EXPECT_GE(area.bottom() - box.bottom(), margin - 1) << name;
            const double filled = std::max(double(box.width()) / (area.width() - 2 * margin),
                                           double(box.height()) / (area.height() - 2 * margin));
            EXPECT_NEAR(filled, 1.0, 0.02) << name << " " << box.width() << " x " << box.height();
        };

        // Large pictures render with the longer side at 1200 pixels.
        ASSERT_TRUE(showTile(0, QSize(1200, 800)));
        EXPECT_TRUE(surface->isFitMode());
        snap("landscape-fitted");
        checkFitted("landscape");
        ASSERT_TRUE(showTile(1, QSize(800, 1200)));
        snap("portrait-fitted");
        checkFitted("portrait");
        ASSERT_TRUE(showTile(0, QSize(1200, 800)));
        snap("landscape-again");
        checkFitted("landscape again");

        // 300 percent, typed into the zoom box: 15 screen pixels for a pixel of the frame rendered at 20
        // percent.
        QSpinBox* zoom = surface->getZoomSpinBox();
        zoom->selectAll();
        QTest::keyClicks(zoom, "300");
        QTest::keyClick(zoom, Qt::Key_Enter);
        ASSERT_EQ(surface->getZoomSpinBox()->value(), 300);
        ASSERT_EQ(surface->getResolution(), 20);
        ASSERT_EQ(surface->getZoomScale(), 1500);
        // The view shows the part in view at full size once it has come; the lines are measured on it.
        ASSERT_TRUE(QTest::qWaitFor(
            [&] {
                float scale = 0.0f;
                return surface->getNewestDetail(nullptr, &scale) && scale == 1.0f;
            },
            60000));
        snap("zoomed-300");

        const auto shownAt = [&](QPointF scenePoint) { return surface->viewportTransform().map(scenePoint); };
        const QPointF mark(600, 400);

        // The middle of the picture, where two of its blue lines cross: a middle-button drag by (80, -60)
        // moves the picture by that much, and a drag with Space held by (-50, 30) moves it back part of the
        // way. The lines' places in the screen's picture show it.
        const auto lines = [&] { return blueLinesIn(screen, viewArea()); };
        const QPoint start = lines();
        ASSERT_TRUE(start.x() >= 0 && start.y() >= 0);
        const QPoint press(viewport->width() / 2, viewport->height() / 2);
        const auto pan = [&](Qt::MouseButton button, QPoint by) {
            QTest::mousePress(viewport, button, {}, press);
            for (int i = 1; i <= 5; ++i)
                QTest::mouseMove(viewport, press + by * i / 5);
            QTest::mouseRelease(viewport, button, {}, press + by);
        };
        QPointF before = shownAt(mark);
        pan(Qt::MiddleButton, QPoint(80, -60));
        EXPECT_EQ(shownAt(mark) - before, QPointF(80, -60));
        snap("middle-drag");
        EXPECT_EQ(lines() - start, QPoint(80, -60));

        before = shownAt(mark);
        QTest::keyPress(surface, Qt::Key_Space);
        EXPECT_EQ(viewport->cursor().shape(), Qt::OpenHandCursor);
        pan(Qt::LeftButton, QPoint(-50, 30));
        QTest::keyRelease(surface, Qt::Key_Space);
        EXPECT_EQ(shownAt(mark) - before, QPointF(-50, 30));
        snap("space-drag");
        EXPECT_EQ(lines() - start, QPoint(30, -30));
        EXPECT_EQ(QApplication::overrideCursor(), nullptr);

        // The wheel, vertically and with Shift horizontally, to each corner: turned until the view stops.
        const auto turnWheel = [&](int notches, Qt::KeyboardModifiers modifiers) {
            const QPointF at(viewport->width() / 2.0, viewport->height() / 2.0);
            QWheelEvent event(at, viewport->mapToGlobal(at), QPoint(), QPoint(0, 120 * notches), Qt::NoButton,
                              modifiers, Qt::NoScrollPhase, false);
            QApplication::sendEvent(viewport, &event);
        };
        {
            before = shownAt(mark);
            turnWheel(-1, Qt::NoModifier);
            EXPECT_LT(shownAt(mark).y(), before.y()) << "the wheel turned toward the user scrolls down";
            EXPECT_EQ(shownAt(mark).x(), before.x());
            before = shownAt(mark);
            turnWheel(-1, Qt::ShiftModifier);
            EXPECT_LT(shownAt(mark).x(), before.x()) << "with Shift it scrolls to the right";
            EXPECT_EQ(shownAt(mark).y(), before.y());
        }
        const auto wheelTo = [&](bool right, bool bottom) {
            for (int i = 0; i < 400; ++i) {
                const QPointF was = shownAt(mark);
                turnWheel(bottom ? -4 : 4, Qt::NoModifier);
                turnWheel(right ? -4 : 4, Qt::ShiftModifier);
                if (shownAt(mark) == was)
                    break;
            }
        };
        struct Corner
        {
            const char* name;
            bool right, bottom;
        };
        for (const Corner corner : {Corner{"top-left", false, false}, Corner{"top-right", true, false},
                                    Corner{"bottom-right", true, true}, Corner{"bottom-left", false, true}}) {
            wheelTo(corner.right, corner.bottom);
            snap(QString("corner-%1").arg(corner.name));
            // The picture's corner stands inside the view, with the margin beyond it.
            const QRect area = viewArea();
            const QRect box = pictureBoxIn(screen, area);
            ASSERT_FALSE(box.isEmpty()) << corner.name;
            const int margin = CoreUi::CanvasGeometry::Margin;
            const int gapX = corner.right ? area.right() - box.right() : box.left() - area.left();
            const int gapY = corner.bottom ? area.bottom() - box.bottom() : box.top() - area.top();
            EXPECT_NEAR(gapX, margin, 2) << corner.name;
            EXPECT_NEAR(gapY, margin, 2) << corner.name;
            const QPointF shownCorner = shownAt(QPointF(corner.right ? 1200 : 0, corner.bottom ? 800 : 0));
            EXPECT_TRUE(QRectF(viewport->rect()).contains(shownCorner)) << corner.name;
        }

        // The content preview of the picture's layer: shown while the layer is dragged, and for every
        // layer with the effects switched off. No painter complains.
        surface->zoomFit();
        snap("fitted-again");
        const QPoint middle = surface->mapFromScene(QPointF(600, 400));
        QTest::mousePress(viewport, Qt::LeftButton, {}, middle);
        QTest::qWait(350);
        for (int i = 1; i <= 4; ++i)
            QTest::mouseMove(viewport, middle + QPoint(10 * i, 5 * i));
        snap("layer-dragged");
        QTest::mouseRelease(viewport, Qt::LeftButton, {}, middle + QPoint(40, 20));
        ASSERT_TRUE(clickMenuEntry(window, "menuEdit", byCommand("CUndoModel")));
        // The layer's widget went beyond the view on the way, widening the scene: the view kept its place.
        QTest::qWait(1000);
        snap("layer-drag-undone");
        checkFitted("after the layer's drag");
        surface->getEffectsAction()->setChecked(false);
        snap("effects-off");
        surface->getEffectsAction()->setChecked(true);
        snap("effects-on");
        EXPECT_TRUE(messages->lines().isEmpty()) << messages->lines().join("\n").toStdString();

        answers->expect(chooseFile(saved));
        ASSERT_TRUE(clickMenuEntry(window, "menuFile", byCommand("CSaveModelAs")));
        ASSERT_TRUE(QTest::qWaitFor([&] { return std::filesystem::is_regular_file(saved); }, 120000));
        ASSERT_TRUE(QTest::qWaitFor([&] { return !projectOf(projectWindow)->getModifiedValue(); }, 5000));
        ASSERT_TRUE(quitThroughMenu(window));
    });
    EXPECT_TRUE(program.run(scenario));
    messages.reset();
}
