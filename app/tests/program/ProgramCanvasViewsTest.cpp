// A 6000 x 4000 photograph on the canvas of the running program, with an effect and a text over it: with
// the effects switched off the photograph shows without its effect and the text still over it; while the
// photograph's layer is dragged its picture moves with the pointer; and while each modal dialog is open
// (Save As, Save through its shortcut, Export, PDF, Print, the text's colour picker) the canvas keeps showing
// the document as it was, also where the dialog, moved away, lay over it.
// A picture of the screen at each step goes to the build folder.

#include "ProgramDriving.h"
#include "ProgramFixture.h"
#include "ProgramObjects.h"

#include "Controls/RichTextWidget.h"
#include "CoreUi/UiDrawableSurface.h"
#include "ModelUi/UiDocumentAssemblyItem.h"
#include "Process/MTextParameter.h"
#include "Tarne/MainWindow.h"
#include "Tarne/TarneStartup.h"
#include "Tarne/UiApplication.h"
#include "Tarne/UiTarneModelWindow.h"

#include <QApplication>
#include <QDialog>
#include <QImage>
#include <QScreen>
#include <QTest>
#include <QToolBar>

#include <gtest/gtest.h>

#include <cmath>

namespace {

using namespace TarneTest;
using NTarne::UiTarneModelWindow;

constexpr int kPhotoWidth = 6000;
constexpr int kPhotoHeight = 4000;

// A landscape as a camera sees it: a sky that brightens toward the horizon over hills that roll across,
// and a grain of a few levels in every pixel.
QRgb photoPixel(int x, int y)
{
    const double u = double(x) / kPhotoWidth;
    const double v = double(y) / kPhotoHeight;
    const double horizon = 0.55 + 0.08 * std::sin(u * 9.0) + 0.03 * std::sin(u * 31.0);
    const int grain = int((unsigned(x) * 73856093u ^ unsigned(y) * 19349663u) % 17u);
    int r, g, b;
    if (v < horizon) {
        r = int(90 + 120 * v);
        g = int(140 + 90 * v);
        b = int(230 - 20 * v);
    } else {
        const double d = (v - horizon) / (1.0 - horizon);
        r = int(70 + 60 * d + 20 * std::sin(x * 0.05));
        g = int(120 - 40 * d);
        b = int(40 + 10 * d);
    }
    return qRgb(std::min(255, r + grain), std::min(255, g + grain), std::min(255, b + grain));
}

// The sky's blue, as the photograph has it, and neither the checkerboard's white and grey nor the negative.
bool isSky(const QColor& colour)
{
    return colour.blue() > 190 && colour.red() < 160 && colour.blue() - colour.red() > 60;
}

bool isNegativeSky(const QColor& colour)
{
    return colour.blue() < 100 && colour.red() > 100;
}

bool isLetter(const QColor& colour)
{
    return std::max({colour.red(), colour.green(), colour.blue()}) < 50;
}

std::string named(const QColor& colour)
{
    return colour.name().toStdString();
}

} // namespace

TEST(ProgramCanvasViews, ThePhotographShowsWithTheEffectsOffWhileDraggedAndWhileADialogIsOpen)
{
    ProgramEnvironment environment;
    const std::string photo =
        environment.writePixels("meadow.jpg", kPhotoWidth, kPhotoHeight, photoPixel, 92);
    AnsweredRun program;
    std::unique_ptr<ModalAnswers>& answers = program.answers;
    const auto scenario = inShownWindow([&](UiTarneModelWindow* projectWindow, MainWindow* window) {
        int shot = 0;
        const auto snap = [&](const QString& step) {
            QTest::qWait(150);
            EXPECT_FALSE(
                saveShot(window, QString("canvas-views-%1-%2.png").arg(++shot, 2, 10, QChar('0')).arg(step))
                    .isEmpty())
                << step.toStdString();
        };

        ShownPicture imported;
        ASSERT_NO_FATAL_FAILURE(importAndShow(*answers, projectWindow, photo, QSize(1200, 800), &imported));
        const auto project = projectOf(projectWindow);
        ModelUi::UiDocumentAssemblyItem* tile = imported.tile;
        CoreUi::UiDrawableSurface* surface = imported.surface;

        ASSERT_TRUE(addedThroughPopup(tile, imported.document, "CImageModelItemAddFilter", "OImageInvert"));
        const auto text =
            addedThroughPopup(tile, imported.document, "CImageModelItemAddObject", "OImageText");
        ASSERT_TRUE(text);
        ASSERT_TRUE(editObject(project, imported.document, text, [&] {
            const auto words = parameterOf<NProcess::MTextParameter>(text, "Text");
            if (words)
                words->setValue("TARNE");
            return words && place(text, QRectF(50, 50, 50, 30));
        }));

        // Points of the document: the sky above the text, and the middle of the text's first letter.
        const QPointF sky(3000, 500);
        const QPointF letter(1810, 2000);
        const double r = surface->getResolutionFactor();
        const auto shownAt = [&](QPointF documentPoint) {
            const QImage shown = surface->viewport()->grab().toImage();
            return shown.pixelColor(surface->viewportTransform().map(documentPoint * r).toPoint());
        };
        // The negative sky with the letters over it, once the frame with both has come.
        ASSERT_TRUE(
            QTest::qWaitFor([&] { return isNegativeSky(shownAt(sky)) && isLetter(shownAt(letter)); }, 60000))
            << named(shownAt(sky)) << " " << named(shownAt(letter));
        snap("effect-and-text");

        // Without the effects: the photograph's own sky, the text still over it.
        surface->getEffectsAction()->setChecked(false);
        EXPECT_TRUE(QTest::qWaitFor([&] { return isSky(shownAt(sky)); }, 30000)) << named(shownAt(sky));
        EXPECT_TRUE(isLetter(shownAt(letter))) << named(shownAt(letter));
        snap("effects-off");
        surface->getEffectsAction()->setChecked(true);
        ASSERT_TRUE(QTest::qWaitFor([&] { return isNegativeSky(shownAt(sky)); }, 60000));

        // The photograph's layer dragged down by a fifth of its height: its own picture moves with the
        // pointer, over the frame that shows the negative where it was.
        QWidget* viewport = surface->viewport();
        const QPoint press = surface->viewportTransform().map(QPointF(4500, 300) * r).toPoint();
        const int down = int(std::lround(800 * r * surface->getZoomFactor()));
        QTest::mousePress(viewport, Qt::LeftButton, {}, press);
        QTest::qWait(350);
        for (int i = 1; i <= 4; ++i)
            QTest::mouseMove(viewport, press + QPoint(0, down * i / 4));
        QTest::qWait(300);
        // The sky 800 pixels above the point now lies there.
        EXPECT_TRUE(isSky(shownAt(QPointF(4500, 1300)))) << named(shownAt(QPointF(4500, 1300)));
        snap("layer-dragged");
        QTest::mouseRelease(viewport, Qt::LeftButton, {}, press + QPoint(0, down));
        ASSERT_TRUE(clickMenuEntry(window, "menuEdit", byCommand("CUndoModel")));
        ASSERT_TRUE(QTest::qWaitFor([&] { return isNegativeSky(shownAt(QPointF(4500, 300))); }, 60000));
        snap("layer-drag-undone");

        // Each modal dialog, open for a while: the canvas shows the document as before, its text over it.
        const int zoom = surface->getZoomScale();
        const int hosted = int(surface->getWidgets().size());
        const auto keepsTheDocument = [&](const QString& name) {
            return [&, name](QWidget* modal) {
                QTest::qWait(1500);
                snap(QStringLiteral("open-") + name);
                EXPECT_EQ(shownCanvas(window), surface) << name.toStdString();
                EXPECT_EQ(surface->getZoomScale(), zoom) << name.toStdString();
                EXPECT_EQ(surface->getImageSize(), QSize(1200, 800)) << name.toStdString();
                EXPECT_EQ(int(surface->getWidgets().size()), hosted) << name.toStdString();
                EXPECT_TRUE(isNegativeSky(shownAt(sky))) << name.toStdString() << " " << named(shownAt(sky));
                EXPECT_TRUE(isLetter(shownAt(letter))) << name.toStdString() << " " << named(shownAt(letter));
                // Dragged across the canvas and left in the screen's corner, the dialog uncovers a canvas
                // that paints the document again where it lay, as the screen shows it.
                const QRect screen = modal->screen()->availableGeometry();
                for (int step = 0; step <= 4; ++step) {
                    modal->move(surface->mapToGlobal(QPoint(surface->width() * step / 4, 0)));
                    QTest::qWait(100);
                }
                modal->move(screen.bottomRight() -
                            QPoint(modal->frameGeometry().width() - 1, modal->frameGeometry().height() - 1));
                QTest::qWait(500);
                const QImage screenShown = shownPixels(window).toImage();
                const auto onScreen = [&](QPointF documentPoint) {
                    const QPoint inViewport = surface->viewportTransform().map(documentPoint * r).toPoint();
                    return screenShown.pixelColor(surface->viewport()->mapTo(window, inViewport));
                };
                EXPECT_FALSE(modal->frameGeometry().contains(
                    surface->viewport()->mapToGlobal(surface->viewportTransform().map(letter * r).toPoint())))
                    << name.toStdString();
                EXPECT_TRUE(isNegativeSky(onScreen(sky)))
                    << name.toStdString() << " " << named(onScreen(sky));
                EXPECT_TRUE(isLetter(onScreen(letter)))
                    << name.toStdString() << " " << named(onScreen(letter));
                snap(QStringLiteral("moved-") + name);
                if (auto* dialog = qobject_cast<QDialog*>(modal))
                    dialog->reject();
                else
                    modal->close();
                return true;
            };
        };
        for (const char* command : {"CSaveModelAs", "CSaveCompositionFrames", "CPrintFileImageComposition",
                                    "CPrintImageComposition"}) {
            answers->expect(keepsTheDocument(QString::fromLatin1(command)));
            EXPECT_TRUE(clickMenuEntry(window, "menuFile", byCommand(command))) << command;
            EXPECT_TRUE(QTest::qWaitFor(
                [&] { return answers->allAnswered() && !QApplication::activeModalWidget(); }, 30000))
                << command << ": " << answers->state();
        }
        // Save of the untitled project through its shortcut, typed while the photograph's layer is selected
        // and holds the keyboard focus.
        // Without a window manager no window is active once a dialog has closed.
        window->activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(window));
        QTest::mouseClick(viewport, Qt::LeftButton, {}, press);
        QTest::qWait(300);
        ASSERT_TRUE(QApplication::focusWidget());
        answers->expect(keepsTheDocument(QStringLiteral("save-shortcut")));
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_S, Qt::ControlModifier);
        EXPECT_TRUE(QTest::qWaitFor(
            [&] { return answers->allAnswered() && !QApplication::activeModalWidget(); }, 30000))
            << "the shortcut of Save: " << answers->state();
        RichTextWidget* rich = nullptr;
        for (auto* candidate : window->findChildren<RichTextWidget*>())
            if (candidate->isVisible())
                rich = candidate;
        ASSERT_TRUE(rich) << "the text's editor";
        QWidget* colour = nullptr;
        for (auto* bar : rich->findChildren<QToolBar*>())
            if (QWidget* button = bar->widgetForAction(rich->colorAction()))
                colour = button;
        ASSERT_TRUE(colour);
        answers->expect(keepsTheDocument(QStringLiteral("colour-picker")));
        QTest::mouseClick(colour, Qt::LeftButton);
        EXPECT_TRUE(answers->allAnswered()) << answers->state();

        project->setModifiedValue(false);
        ASSERT_TRUE(quitThroughMenu(window));
    });
    EXPECT_TRUE(program.run(scenario));
}
