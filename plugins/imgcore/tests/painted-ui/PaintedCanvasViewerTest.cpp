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
#include <QDoubleSpinBox>
#include <QImage>
#include <QKeyEvent>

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
