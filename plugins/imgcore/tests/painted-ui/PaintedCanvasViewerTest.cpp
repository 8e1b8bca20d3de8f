// The canvas window as the program has it, with no test double: the image core's, the effects' and the paint
// plug-in's libraries loaded from an installation (the paint plug-in's image layer draws the imported
// picture), and the viewer of the picture's composition frame, which renders in its background process.

#include "CanvasViewerWindow.h"
#include "CoreUi/UiDrawableSurface.h"
#include "CoreUi/UiWidget.h"
#include "CoreUi/WObjectFactory.h"
#include "EventLoopWaits.h"
#include "InstalledImagePlugins.h"
#include "Model/MCompositionFrame.h"
#include "Model/MDocumentFrame.h"
#include "PaintCount.h"
#include "PluginInstallation.h"
#include "Process/MProcess.h"
#include "ProcessUi/UiSizeParameter.h"
#include "ProgramPlugins.h"
#include "Reflection/MObjectFactory.h"
#include "Reflection/MTransactionManager.h"
#include "TestPictures.h"

#include <QApplication>
#include <QComboBox>
#include <QDir>
#include <QDoubleSpinBox>
#include <QImage>
#include <QKeyEvent>
#include <QMouseEvent>

#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <iterator>

using namespace NReflection;
namespace fs = std::filesystem;

namespace {

using InstalledImagePlugins::ImageDocumentProject;

constexpr const char* kProduct = "PAINTEDVIEWERHOST";

using EventLoopWaits::settleFor;

// Runs the event loop until the condition holds; false when it does not within the time, which leaves room
// for a machine busy with other tests.
bool waitFor(const std::function<bool()>& condition)
{
    return EventLoopWaits::waitUntil(condition, 30000);
}

} // namespace

class PaintedCanvasViewer : public ::testing::Test
{
protected:
    static void SetUpTestSuite()
    {
        home = std::make_unique<PluginInstallation::ScratchHome>();
        std::string error;
        ASSERT_TRUE(ProgramPlugins::load(home->folder(), kProduct, error)) << error;
    }

    static void TearDownTestSuite()
    {
        NProcess::MProcess::terminateAllProcesses();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        home.reset();
    }

    void SetUp() override
    {
        const std::string picture = home->folder() + "Harbour.png";
        if (!fs::exists(picture))
            ASSERT_TRUE(ZavrekTest::writePng(picture, 64, 48, 3, [](unsigned x, unsigned, unsigned c) {
                return x < 32 ? 200u - 60 * c : 20u + 60 * c;
            }));
        ASSERT_TRUE(ImageDocumentProject::import(picture, project));
        CanvasViewerWindow::Window window;
        ASSERT_TRUE(CanvasViewerWindow::open(project, QSize(640, 480), window));
        frame = window.frame;
        selection = window.selection;
        viewer = window.viewer;
        surface = window.surface;
        viewer->getWidget()->setDataObject(frame);
        ASSERT_TRUE(waitFor([&] { return shows(64, 48); }));
    }

    void TearDown() override
    {
        delete editor;
        delete viewer;
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }

    bool shows(int width, int height) const
    {
        const QImage* image = surface->getImage();
        return image && image->width() == width && image->height() == height;
    }

    // The value and the operation's reaction in one undo step, as the editor writes them.
    void writeCanvasSize(double width, double height)
    {
        ASSERT_TRUE(project.setCanvasSize(frame, width, height));
    }

    static std::unique_ptr<PluginInstallation::ScratchHome> home;
    ImageDocumentProject project;
    NModel::MCompositionFrame::Shared frame;
    std::shared_ptr<CoreUi::WSelectionManager> selection;
    CoreUi::UiWidget* viewer = nullptr;
    QWidget* editor = nullptr;
    CoreUi::UiDrawableSurface* surface = nullptr;
};

std::unique_ptr<PluginInstallation::ScratchHome> PaintedCanvasViewer::home;

// Each canvas is set as the canvas size editor writes it, then the steps are undone and redone one by one:
// every step shows a picture of its canvas at once. The sides of 1000 pixels and more keep the bounds of the
// Size parameter where they are, so that no change of the parameter follows the canvas's.
TEST_F(PaintedCanvasViewer, ACanvasSizeChangeItsUndoAndItsRedoEachShowThePictureOfTheirCanvas)
{
    struct Step
    {
        double width, height;
        // The rendered picture at the automatic resolution: the longer side at most 1200 pixels.
        int shownWidth, shownHeight;
    };
    const Step steps[] = {
        {80, 60, 80, 60}, {2000, 1500, 1200, 900}, {2000, 1490, 1200, 894}, {1990, 1490, 1194, 894}};
    for (const Step& step : steps) {
        writeCanvasSize(step.width, step.height);
        EXPECT_TRUE(waitFor([&] { return shows(step.shownWidth, step.shownHeight); }))
            << step.width << " x " << step.height;
    }
    auto* transactions = MTransactionManager::Singleton().get();
    for (int i = int(std::size(steps)) - 1; i >= 0; --i) {
        ASSERT_TRUE(transactions->rollbackTransaction(project.model));
        const int width = i > 0 ? steps[i - 1].shownWidth : 64;
        const int height = i > 0 ? steps[i - 1].shownHeight : 48;
        EXPECT_TRUE(waitFor([&] { return shows(width, height); })) << "undo of step " << i;
    }
    for (const Step& step : steps) {
        ASSERT_TRUE(transactions->commitTransaction(project.model));
        EXPECT_TRUE(waitFor([&] { return shows(step.shownWidth, step.shownHeight); }))
            << "redo of " << step.width << " x " << step.height;
    }
    // The last picture is the last: rendering tells no canvas of a change, so nothing renders again.
    settleFor(300);
    PaintCount count(surface->viewport());
    settleFor(500);
    EXPECT_EQ(count.paints, 0);
}

// As a user does it: the sizes typed into the canvas size operation's editor, each ended with Return, at a
// fixed resolution of 25 percent; the undo while the editor is open, the redo once it is closed.
TEST_F(PaintedCanvasViewer, ACanvasSizeTypedIntoItsEditorShowsAtOnceAndSoDoItsUndoAndItsRedo)
{
    ASSERT_TRUE(project.canvasSizeParameter(frame));
    surface->getResolutionChoice()->setCurrentIndex(3);
    ASSERT_TRUE(waitFor([&] { return shows(16, 12); }));
    auto* operationEditor =
        qobject_cast<CoreUi::UiWidget*>(CoreUi::WObjectFactory::Singleton()->instantiateWidget(
            MObjectFactory::getClass("WOperationWidget"), nullptr, project.canvasSize()));
    ASSERT_TRUE(operationEditor);
    editor = operationEditor;
    operationEditor->setSelectionManager(selection);
    operationEditor->show();
    QApplication::processEvents();
    const auto type = [&](double width, double height) {
        auto* size = editor->findChild<ProcessUi::UiSizeParameter*>();
        ASSERT_TRUE(size && size->firstBox() && size->secondBox());
        // The width and height of the same aspect, whether the editor keeps it or not.
        size->firstBox()->setValue(width);
        size->secondBox()->setValue(height);
        QKeyEvent press(QEvent::KeyPress, Qt::Key_Return, Qt::NoModifier);
        QApplication::sendEvent(size->secondBox(), &press);
        QKeyEvent release(QEvent::KeyRelease, Qt::Key_Return, Qt::NoModifier);
        QApplication::sendEvent(size->secondBox(), &release);
    };
    type(2000, 1500);
    EXPECT_TRUE(waitFor([&] { return shows(500, 375); }));
    type(1600, 1200);
    EXPECT_TRUE(waitFor([&] { return shows(400, 300); }));
    auto* transactions = MTransactionManager::Singleton().get();
    ASSERT_TRUE(transactions->rollbackTransaction(project.model));
    EXPECT_TRUE(waitFor([&] { return shows(500, 375); }));
    delete editor;
    editor = nullptr;
    ASSERT_TRUE(transactions->commitTransaction(project.model));
    EXPECT_TRUE(waitFor([&] { return shows(400, 300); }));
}

namespace {

bool nearColour(const QColor& colour, const unsigned (&expected)[3])
{
    return std::abs(colour.red() - int(expected[0])) <= 3 &&
           std::abs(colour.green() - int(expected[1])) <= 3 &&
           std::abs(colour.blue() - int(expected[2])) <= 3;
}

std::string named(const QColor& colour)
{
    return colour.name().toStdString();
}

void sendMouse(QWidget* widget, QEvent::Type type, QPointF local, QPointF global, Qt::MouseButton button,
               Qt::MouseButtons buttons)
{
    QMouseEvent event(type, local, global, button, buttons, Qt::NoModifier);
    QApplication::sendEvent(widget, &event);
}

} // namespace

// The frame rendered with the effects switched off leaves the picture's layer out, and the layer shows
// through its own preview instead: the picture's pixels, not the empty canvas. While the layer is dragged
// its preview shows the picture where the drag has taken it, over the frame that still shows it where it
// was; and so at any resolution.
TEST_F(PaintedCanvasViewer, ThePicturesLayerShowsWithTheEffectsOffAndWhileItIsDragged)
{
    QWidget* layer = nullptr;
    ASSERT_TRUE(waitFor([&] {
        for (QWidget* widget : surface->getWidgets())
            if (widget->inherits("NImage::UiDrawableImageObject"))
                layer = widget;
        return layer != nullptr;
    }));
    const double z = surface->getZoomFactor();
    const auto shownAt = [&](QPointF scenePoint) {
        const QImage shown = surface->viewport()->grab().toImage();
        return shown.pixelColor(surface->viewportTransform().map(scenePoint).toPoint());
    };
    const unsigned left[3] = {200, 140, 80};
    const unsigned right[3] = {20, 80, 140};

    QDir().mkpath(QStringLiteral(ZAVREK_IMGCORE_PAINTED_UI_RENDER_DIR));
    surface->getEffectsAction()->setChecked(false);
    settleFor(300);
    EXPECT_TRUE(nearColour(shownAt({16, 24}), left)) << named(shownAt({16, 24}));
    EXPECT_TRUE(nearColour(shownAt({48, 24}), right)) << named(shownAt({48, 24}));
    (void)surface->viewport()->grab().save(
        QStringLiteral(ZAVREK_IMGCORE_PAINTED_UI_RENDER_DIR "/effects-off.png"));

    surface->getEffectsAction()->setChecked(true);
    settleFor(300);
    // Dragged by half its width to the right: its left half now lies over the frame's right half.
    const QPointF press(8, 8);
    const QPointF global(300, 300);
    sendMouse(layer, QEvent::MouseButtonPress, press, global, Qt::LeftButton, Qt::LeftButton);
    settleFor(320);
    for (int i = 1; i <= 4; ++i)
        sendMouse(layer, QEvent::MouseMove, press + QPointF(8 * i, 0), global + QPointF(8 * i * z, 0),
                  Qt::NoButton, Qt::LeftButton);
    EXPECT_TRUE(nearColour(shownAt({48, 24}), left)) << named(shownAt({48, 24}));
    (void)surface->viewport()->grab().save(
        QStringLiteral(ZAVREK_IMGCORE_PAINTED_UI_RENDER_DIR "/dragged.png"));
    sendMouse(layer, QEvent::MouseButtonRelease, press + QPointF(32, 0), global + QPointF(32 * z, 0),
              Qt::LeftButton, Qt::NoButton);
    ASSERT_TRUE(MTransactionManager::Singleton()->rollbackTransaction(project.model));

    // At a quarter of the resolution the preview covers the quarter-size frame as the layer does.
    surface->getResolutionChoice()->setCurrentIndex(3);
    ASSERT_TRUE(waitFor([&] { return shows(16, 12); }));
    surface->getEffectsAction()->setChecked(false);
    settleFor(300);
    EXPECT_TRUE(nearColour(shownAt({2, 10}), left)) << named(shownAt({2, 10}));
    EXPECT_TRUE(nearColour(shownAt({14, 2}), right)) << named(shownAt({14, 2}));
}

// Pictures a pixel thin, standing and lying, at every resolution choice: the rendered frame is at least a
// pixel across and shows the picture's pixels, not an empty canvas.
TEST_F(PaintedCanvasViewer, PicturesAPixelThinShowAtEveryResolution)
{
    const unsigned green[3] = {30, 200, 40};
    for (const QSize size : {QSize(1, 4000), QSize(4000, 2)}) {
        const std::string picture = home->folder() + "thin-" + std::to_string(size.width()) + "x" +
                                    std::to_string(size.height()) + ".png";
        if (!fs::exists(picture))
            ASSERT_TRUE(ZavrekTest::writePng(picture, size.width(), size.height(), 3,
                                             [&](unsigned, unsigned, unsigned c) { return green[c]; }));
        ImageDocumentProject thin;
        ASSERT_TRUE(ImageDocumentProject::import(picture, thin));
        CanvasViewerWindow::Window window;
        ASSERT_TRUE(CanvasViewerWindow::open(thin, QSize(640, 480), window));
        std::unique_ptr<QWidget> owner(window.viewer);
        window.viewer->getWidget()->setDataObject(window.frame);
        for (const int index : {0, 1, 2, 3}) {
            window.surface->getResolutionChoice()->setCurrentIndex(index);
            const float r = window.surface->getResolutionFactorFor(size.width(), size.height());
            const QSize rendered(std::max(1, int(float(size.width()) * r)),
                                 std::max(1, int(float(size.height()) * r)));
            const auto shown = [&] {
                const QImage* image = window.surface->getImage();
                return image && image->size() == rendered;
            };
            ASSERT_TRUE(waitFor(shown)) << size.width() << " x " << size.height() << " at " << index;
            settleFor(200);
            const QImage* image = window.surface->getImage();
            const QColor middle = image->pixelColor(image->width() / 2, image->height() / 2);
            EXPECT_TRUE(nearColour(middle, green) && middle.alpha() == 255)
                << size.width() << " x " << size.height() << " at " << index << ": " << named(middle);
        }
    }
}
