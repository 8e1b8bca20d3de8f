// The canvas window as the program makes it: the three image core plug-ins loaded from an installation, a
// picture imported into a project, and the viewer of its composition frame, which renders in its
// background process and shows the composed picture on its drawable surface.

#include "CanvasViewerWindow.h"
#include "Command/CFileCommands.h"
#include "Controls/DragPayload.h"
#include "CoreUi/CanvasGeometry.h"
#include "CoreUi/UiDrawableSurface.h"
#include "CoreUi/UiWidget.h"
#include "CoreUi/WObjectFactory.h"
#include "CoreUi/WSelectionManager.h"
#include "ImageLayerStandIns.h"
#include "ImageUi/CanvasDropTarget.h"
#include "InstalledImagePlugins.h"
#include "Media/MMediaDocumentAssembly.h"
#include "Media/MMediaLibrary.h"
#include "Media/PMedia.h"
#include "MessageLog.h"
#include "Model/MCompositionFrame.h"
#include "Model/MDocumentFrame.h"
#include "Model/MModel.h"
#include "PluginInstallation.h"
#include "Process/MDoubleParameter.h"
#include "Process/MOperationContext.h"
#include "Process/MOperationDescriptor.h"
#include "Process/MOperationLibrary.h"
#include "Process/MOperationSequence.h"
#include "Process/MOperationTask.h"
#include "Process/MPositionParameter.h"
#include "Process/MProcess.h"
#include "Process/MSizeParameter.h"
#include "Process/MTask.h"
#include "Process/MTaskController.h"
#include "ProcessUi/WOperationDescriptorItem.h"
#include "Reflection/ClassDefinition.h"
#include "Reflection/MCompound.h"
#include "Reflection/MObjectFactory.h"
#include "Reflection/MPointer.h"
#include "Reflection/MSize.h"
#include "Reflection/MTransactionManager.h"
#include "Runtime/MPackageManager.h"
#include "Runtime/MPlugin.h"
#include "Runtime/MProductManager.h"
#include "TestPictures.h"

#include <QApplication>
#include <QComboBox>
#include <QDir>
#include <QElapsedTimer>
#include <QGraphicsProxyWidget>
#include <QImage>
#include <QKeyEvent>
#include <QMimeData>
#include <QMouseEvent>
#include <QPainter>
#include <QScrollBar>
#include <QSpinBox>
#include <QWheelEvent>

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <set>
#include <thread>

#include <dirent.h>

using namespace NReflection;
namespace fs = std::filesystem;

namespace {

using InstalledImagePlugins::ImageDocumentProject;

constexpr const char* kProduct = "IMAGEVIEWERHOST";
const unsigned kLeft[3] = {200, 60, 20};
const unsigned kRight[3] = {20, 60, 200};

// Runs the event loop until the condition holds or the time is up.
bool waitFor(const std::function<bool()>& condition, int milliseconds = 30000)
{
    QElapsedTimer clock;
    clock.start();
    while (!condition()) {
        if (clock.elapsed() > milliseconds)
            return false;
        QApplication::processEvents(QEventLoop::AllEvents, 5);
    }
    return true;
}

// Runs the event loop for the time.
void settle(int milliseconds)
{
    QElapsedTimer clock;
    clock.start();
    while (clock.elapsed() < milliseconds)
        QApplication::processEvents(QEventLoop::AllEvents, 5);
}

// The threads of this process, by their ids.
std::set<std::string> threadIds()
{
    std::set<std::string> ids;
    if (DIR* folder = opendir("/proc/self/task")) {
        while (const dirent* entry = readdir(folder))
            if (entry->d_name[0] != '.')
                ids.insert(entry->d_name);
        closedir(folder);
    }
    return ids;
}

QColor pixel(const QImage* image, int x, int y)
{
    return QColor::fromRgba(image->pixel(x, y));
}

} // namespace

class ImageViewer : public ::testing::Test
{
protected:
    static void SetUpTestSuite()
    {
        home = std::make_unique<PluginInstallation::ScratchHome>();
        // The plug-ins load once per process; the suites derived from this one find them loaded.
        static bool loaded = false;
        if (!loaded) {
            ASSERT_TRUE(InstalledImagePlugins::loadFromInstallation(
                home->folder(), kProduct,
                {ZAVREK_IMGCORE_MODEL_LIBRARY, ZAVREK_IMGCORE_PROCESS_LIBRARY, ZAVREK_IMGCORE_UI_LIBRARY},
                [] { return CoreUi::WObjectFactory::Singleton()->defineTypes(nullptr); }));
        }
        loaded = true;
        ASSERT_TRUE(MPackageManager::Singleton()->getPackage("PImageUi"));
        for (const char* name : {"WImageModelItemViewer", "WDrawableImageModelItemEditor", "MFrameRenderer"})
            ASSERT_TRUE(MObjectFactory::findClass(name)) << name;
    }

    static void TearDownTestSuite()
    {
        NProcess::MProcess::terminateAllProcesses();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        home.reset();
    }

    void SetUp() override
    {
        const std::string folder = home->folder() + "pictures/";
        fs::create_directories(folder);
        std::string picture;
        ASSERT_NO_FATAL_FAILURE(writePicture(folder, picture));
        ASSERT_TRUE(ImageDocumentProject::import(picture, project));
        model = project.model;
        document = project.document;
        composition = project.composition;
        CanvasViewerWindow::Window window;
        ASSERT_TRUE(CanvasViewerWindow::open(project, QSize(640, 480), window));
        frame = window.frame;
        selection = window.selection;
        viewer = window.viewer;
        surface = window.surface;
        viewer->getWidget()->setDataObject(frame);
    }

    // The picture the project imports.
    virtual void writePicture(const std::string& folder, std::string& picture)
    {
        picture = folder + "Harbour.png";
        if (!fs::exists(picture)) {
            ASSERT_TRUE(ZavrekTest::writePng(picture, 64, 48, 3, [](unsigned x, unsigned, unsigned c) {
                return x < 32 ? kLeft[c] : kRight[c];
            }));
        }
    }

    void TearDown() override
    {
        delete viewer;
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }

    // The canvas size operation's Size set as its editor does it, one undo step.
    void setCanvasSize(double width, double height)
    {
        ASSERT_TRUE(project.setCanvasSize(frame, width, height));
    }

    bool shows(int width, int height) const
    {
        const QImage* image = surface->getImage();
        return image && image->width() == width && image->height() == height;
    }

    static std::unique_ptr<PluginInstallation::ScratchHome> home;
    ImageDocumentProject project;
    NModel::MModel::Shared model;
    std::shared_ptr<NModel::MMediaComposition> composition;
    NModel::MDocument::Shared document;
    NModel::MCompositionFrame::Shared frame;
    std::shared_ptr<CoreUi::WSelectionManager> selection;
    CoreUi::UiWidget* viewer = nullptr;
    CoreUi::UiDrawableSurface* surface = nullptr;
};

std::unique_ptr<PluginInstallation::ScratchHome> ImageViewer::home;

TEST_F(ImageViewer, ShowsTheComposedDocumentOverTheCheckerboard)
{
    ASSERT_TRUE(waitFor([&] { return shows(64, 48); }));
    const QImage* image = surface->getImage();
    for (int c = 0; c < 3; ++c) {
        const QColor left = pixel(image, 5, 10);
        const QColor right = pixel(image, 50, 40);
        EXPECT_NEAR((c == 0 ? left.red() : c == 1 ? left.green() : left.blue()), int(kLeft[c]), 1) << c;
        EXPECT_NEAR((c == 0 ? right.red() : c == 1 ? right.green() : right.blue()), int(kRight[c]), 1) << c;
    }
    EXPECT_EQ(pixel(image, 5, 10).alpha(), 255);
    ASSERT_TRUE(surface->getBackground());
    EXPECT_EQ(surface->getBackground()->size(), QSize(64, 48));
    // The checkerboard: white, with light grey squares of 10 pixels on the diagonal.
    EXPECT_EQ(surface->getBackground()->pixel(3, 3), qRgb(240, 240, 240));
    EXPECT_EQ(surface->getBackground()->pixel(13, 3), qRgb(255, 255, 255));
    // A small picture renders at full resolution.
    EXPECT_EQ(surface->getResolution(), 100);
    QDir().mkpath(QStringLiteral(ZAVREK_IMGCORE_UI_RENDER_DIR));
    EXPECT_TRUE(viewer->grab().save(QStringLiteral(ZAVREK_IMGCORE_UI_RENDER_DIR "/viewer.png")));
}

TEST_F(ImageViewer, ZoomsInOutExactlyAndToFit)
{
    ASSERT_TRUE(waitFor([&] { return shows(64, 48); }));
    // Fit is the start: the picture fills the view but for the margin, bound by the side that fits first,
    // and stands in its middle.
    EXPECT_TRUE(surface->isFitMode());
    const int fitScale = surface->getZoomScale();
    const QRectF view(surface->viewport()->rect());
    const QRectF box = surface->viewportTransform().mapRect(QRectF(0, 0, 64, 48));
    const double margin = CoreUi::CanvasGeometry::Margin;
    EXPECT_TRUE(view.adjusted(margin - 0.5, margin - 0.5, 0.5 - margin, 0.5 - margin).contains(box));
    EXPECT_GT(
        std::max(box.width() / (view.width() - 2 * margin), box.height() / (view.height() - 2 * margin)),
        1.0 - 1.0 / fitScale);
    EXPECT_NEAR(box.center().x(), view.center().x(), 0.51);
    EXPECT_NEAR(box.center().y(), view.center().y(), 0.51);
    EXPECT_EQ(surface->getZoomSpinBox()->value(), fitScale);

    surface->zoomActual();
    EXPECT_TRUE(surface->isActualSizeMode());
    EXPECT_EQ(surface->getZoomScale(), 100);
    EXPECT_EQ(surface->getZoomSpinBox()->value(), 100);
    EXPECT_DOUBLE_EQ(surface->transform().m11(), 1.0);

    surface->zoomIn();
    EXPECT_EQ(surface->getZoomScale(), 105);
    EXPECT_FALSE(surface->isFitMode() || surface->isActualSizeMode());
    EXPECT_DOUBLE_EQ(surface->transform().m11(), 1.05);
    surface->zoomOut();
    surface->zoomOut();
    EXPECT_EQ(surface->getZoomScale(), 95);

    // Never below 1 percent, never above 800.
    surface->getZoomSpinBox()->setValue(3);
    EXPECT_EQ(surface->getZoomScale(), 3);
    surface->zoomOut();
    EXPECT_EQ(surface->getZoomScale(), 1);
    surface->zoomOut();
    EXPECT_EQ(surface->getZoomScale(), 1);
    surface->getZoomSpinBox()->setValue(0);
    EXPECT_EQ(surface->getZoomSpinBox()->value(), 1);
    surface->getZoomSpinBox()->setValue(798);
    surface->zoomIn();
    EXPECT_EQ(surface->getZoomScale(), 800);
    surface->zoomIn();
    EXPECT_EQ(surface->getZoomScale(), 800);

    surface->zoomFit();
    EXPECT_TRUE(surface->isFitMode());
    EXPECT_TRUE(surface->getZoomFitAction()->isChecked());
    EXPECT_EQ(surface->getZoomScale(), fitScale);

    // Half resolution renders again at half the size, and the effective zoom stays what the user chose.
    surface->zoomActual();
    surface->getResolutionChoice()->setCurrentIndex(2);
    EXPECT_EQ(surface->getResolution(), 50);
    ASSERT_TRUE(waitFor([&] { return shows(32, 24); }));
    EXPECT_EQ(surface->getZoomScale(), 200);
    EXPECT_EQ(surface->getZoomSpinBox()->value(), 100);
}

TEST_F(ImageViewer, RendersAgainWhenAParameterChanges)
{
    ASSERT_TRUE(waitFor([&] { return shows(64, 48); }));
    setCanvasSize(80, 60);
    ASSERT_TRUE(waitFor([&] { return shows(80, 60); }));
    const QImage* image = surface->getImage();
    // The picture keeps its corner; the canvas grown beyond it is transparent.
    EXPECT_EQ(pixel(image, 79, 59).alpha(), 0);
    const QColor left = pixel(image, 10, 20);
    EXPECT_EQ(left.alpha(), 255);
    EXPECT_NEAR(left.red(), int(kLeft[0]), 1);
    QDir().mkpath(QStringLiteral(ZAVREK_IMGCORE_UI_RENDER_DIR));
    EXPECT_TRUE(viewer->grab().save(QStringLiteral(ZAVREK_IMGCORE_UI_RENDER_DIR "/viewer-grown.png")));
    // Undo renders the old picture again.
    ASSERT_TRUE(MTransactionManager::Singleton()->rollbackTransaction(model));
    ASSERT_TRUE(waitFor([&] { return shows(64, 48); }));
}

TEST_F(ImageViewer, APictureThinnerThanAPixelAtTheResolutionStillShows)
{
    ASSERT_TRUE(waitFor([&] { return shows(64, 48); }));
    // At a quarter of the resolution two pixels are half a pixel: the rendered frame keeps one.
    surface->getResolutionChoice()->setCurrentIndex(3);
    ASSERT_TRUE(waitFor([&] { return shows(16, 12); }));
    setCanvasSize(2, 48);
    ASSERT_TRUE(waitFor([&] { return shows(1, 12); }));
    EXPECT_EQ(surface->getResolution(), 25);
    // Fitted, the sliver stands in the middle of the view, at least a pixel wide.
    surface->zoomFit();
    const QRectF box = surface->viewportTransform().mapRect(QRectF(0, 0, 1, 12));
    EXPECT_GE(box.width(), 1.0);
    EXPECT_NEAR(box.center().x(), QRectF(surface->viewport()->rect()).center().x(), 0.51);
    // Nothing else arrives: the resolution is not chosen again and again for the sliver.
    settle(300);
    EXPECT_TRUE(shows(1, 12));
    EXPECT_EQ(surface->getResolution(), 25);
}

TEST_F(ImageViewer, ABurstOfChangesEndsWithThePictureOfTheLast)
{
    ASSERT_TRUE(waitFor([&] { return shows(64, 48); }));
    for (int i = 1; i <= 50; ++i) {
        setCanvasSize(64 + i, 48 + i);
        QApplication::processEvents(QEventLoop::AllEvents, 1);
    }
    ASSERT_TRUE(waitFor([&] { return shows(114, 98); }));
    // Nothing older arrives afterwards.
    settle(500);
    EXPECT_TRUE(shows(114, 98));
}

TEST_F(ImageViewer, TheEffectsSwitchRendersAgain)
{
    ASSERT_TRUE(waitFor([&] { return shows(64, 48); }));
    QAction* effects = surface->getEffectsAction();
    ASSERT_TRUE(effects->isChecked());
    surface->clear();
    EXPECT_FALSE(surface->getImage());
    effects->setChecked(false);
    EXPECT_EQ(effects->text(), QStringLiteral("Effects Off"));
    // The canvas transforms still run without the effects.
    ASSERT_TRUE(waitFor([&] { return shows(64, 48); }));
}

// Closed while a render is asked for, the viewer ends its render process, the process's thread and its
// worker, before it is gone: nothing is left to deliver a picture to the widget afterwards.
TEST_F(ImageViewer, ClosingTheViewerStopsItsRenderProcess)
{
    ASSERT_TRUE(waitFor([&] { return shows(64, 48); }));
    setCanvasSize(70, 50);
    const auto threads = threadIds();
    delete viewer;
    viewer = nullptr;
    // A joined thread leaves /proc/self/task a moment after its join returns (the kernel reaps it after it
    // has woken its joiner), which a loaded machine stretches; threads left running never leave.
    const auto ended = [&] {
        const auto left = threadIds();
        return std::count_if(threads.begin(), threads.end(),
                             [&](const std::string& id) { return !left.count(id); });
    };
    QElapsedTimer clock;
    clock.start();
    while (ended() < 2 && clock.elapsed() < 2000)
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    EXPECT_GE(ended(), 2);
    // A picture queued to the widget now would reach freed memory.
    settle(100);
}

namespace {

void sendMouse(QWidget* widget, QEvent::Type type, QPointF local, QPointF global, Qt::MouseButton button,
               Qt::MouseButtons buttons)
{
    QMouseEvent event(type, local, global, button, buttons, Qt::NoModifier);
    QApplication::sendEvent(widget, &event);
}

// One drag of the left button on the widget: the press, steps of the pointer (widget point and screen
// point), the release at the last.
void drag(QWidget* widget, QPointF pressLocal, QPointF pressGlobal,
          const std::vector<std::pair<QPointF, QPointF>>& steps)
{
    sendMouse(widget, QEvent::MouseButtonPress, pressLocal, pressGlobal, Qt::LeftButton, Qt::LeftButton);
    // An object that was not selected yet follows the pointer only after a moment.
    settle(320);
    for (const auto& [local, global] : steps)
        sendMouse(widget, QEvent::MouseMove, local, global, Qt::NoButton, Qt::LeftButton);
    const auto& [local, global] = steps.back();
    sendMouse(widget, QEvent::MouseButtonRelease, local, global, Qt::LeftButton, Qt::NoButton);
}

} // namespace

TEST_F(ImageViewer, AnImageObjectIsMovedAndTurnedOnTheCanvasOneUndoStepPerGesture)
{
    ASSERT_TRUE(waitFor([&] { return shows(64, 48); }));
    surface->zoomActual();
    // The imported picture is the document's one image object layer.
    QWidget* object = nullptr;
    ASSERT_TRUE(waitFor(
        [&] {
            for (QWidget* widget : surface->getWidgets())
                if (widget->inherits("NImage::UiDrawableImageObject"))
                    object = widget;
            return object != nullptr;
        },
        5000));
    QGraphicsProxyWidget* proxy = surface->findProxy(object);
    ASSERT_TRUE(proxy);
    EXPECT_EQ(proxy->size(), QSizeF(64, 48));
    auto sequence = document->getOperationSequence();
    ASSERT_TRUE(sequence && sequence->getOperationCount() > 0);
    NProcess::MOperation::Shared layer;
    for (uint64_t i = 0; i < sequence->getOperationCount() && !layer; ++i)
        if (sequence->getOperation(i)->getParameter("Position"))
            layer = sequence->getOperation(i);
    ASSERT_TRUE(layer);
    auto position = NProcess::MPositionParameter::Cast(layer->getParameter("Position"));
    auto size = NProcess::MSizeParameter::Cast(layer->getParameter("Size"));
    auto rotate = NProcess::MDoubleParameter::Cast(layer->getParameter("Rotate"));
    ASSERT_TRUE(position && size && rotate);
    auto* transactions = MTransactionManager::Singleton().get();
    const auto context =
        NProcess::MOperationContext::Create(layer, frame->getDocumentFrame(document), frame, nullptr);
    ASSERT_TRUE(transactions->beginTransaction(model, 4712));
    size->setAbsoluteValue({40, 160}, context);
    position->setAbsoluteValue({32, 90}, context);
    ASSERT_TRUE(transactions->endTransaction(model, 4712));
    // Centre (32, 90), size 40 by 160: the widget's top-left corner at (12, 10).
    ASSERT_TRUE(waitFor([&] { return proxy->pos() == QPointF(12, 10); }, 5000)) << proxy->pos().x();
    EXPECT_EQ(proxy->size(), QSizeF(40, 160));

    const auto positionNow = [&] { return position->getAbsoluteValue(context); };
    // A move by 10 screen pixels to the right at zoom 100: 10 canvas pixels.
    drag(object, {20, 120}, {300, 300}, {{{25, 120}, {305, 300}}, {{30, 120}, {310, 300}}});
    EXPECT_DOUBLE_EQ(positionNow().x, 42);
    EXPECT_DOUBLE_EQ(positionNow().y, 90);
    EXPECT_EQ(proxy->pos(), QPointF(22, 10));
    ASSERT_TRUE(transactions->rollbackTransaction(model));
    EXPECT_DOUBLE_EQ(positionNow().x, 32);
    ASSERT_TRUE(waitFor([&] { return proxy->pos() == QPointF(12, 10); }, 2000));
    ASSERT_TRUE(transactions->commitTransaction(model));
    EXPECT_DOUBLE_EQ(positionNow().x, 42);
    ASSERT_TRUE(transactions->rollbackTransaction(model));

    // A press and release without movement writes nothing.
    const bool couldUndo = transactions->canRollbackTransaction(model);
    sendMouse(object, QEvent::MouseButtonPress, {20, 120}, {300, 300}, Qt::LeftButton, Qt::LeftButton);
    sendMouse(object, QEvent::MouseButtonRelease, {20, 120}, {300, 300}, Qt::LeftButton, Qt::NoButton);
    EXPECT_DOUBLE_EQ(positionNow().x, 32);
    EXPECT_EQ(transactions->canRollbackTransaction(model), couldUndo);

    // The rotation handle lies 4 handles above the centre (a handle is 12 pixels at zoom 100); the pointer
    // straight right of the centre turns the object to 90 degrees, and passing over the centre keeps the
    // angle.
    drag(object, {20, 26}, {300, 300},
         {{{20, 80}, {300, 354}}, {{60, 80}, {340, 354}}, {{20, 80}, {300, 354}}});
    EXPECT_DOUBLE_EQ(rotate->getValue(context), 90);
    ASSERT_TRUE(transactions->rollbackTransaction(model));
    EXPECT_DOUBLE_EQ(rotate->getValue(context), 0);
    ASSERT_TRUE(transactions->commitTransaction(model));
    EXPECT_DOUBLE_EQ(rotate->getValue(context), 90);

    // An arrow key held through one auto-repeat moves by 10 and writes once, at the final release.
    const double before = positionNow().x;
    const auto key = [&](QEvent::Type type, bool repeat) {
        QKeyEvent event(type, Qt::Key_Right, Qt::NoModifier, QString(), repeat);
        QApplication::sendEvent(object, &event);
    };
    key(QEvent::KeyPress, false);
    key(QEvent::KeyRelease, true);
    key(QEvent::KeyPress, true);
    EXPECT_DOUBLE_EQ(positionNow().x, before);
    key(QEvent::KeyRelease, false);
    EXPECT_DOUBLE_EQ(positionNow().x, before + 10);
    ASSERT_TRUE(transactions->rollbackTransaction(model));
    EXPECT_DOUBLE_EQ(positionNow().x, before);
    EXPECT_DOUBLE_EQ(rotate->getValue(context), 90);
    QDir().mkpath(QStringLiteral(ZAVREK_IMGCORE_UI_RENDER_DIR));
    EXPECT_TRUE(viewer->grab().save(QStringLiteral(ZAVREK_IMGCORE_UI_RENDER_DIR "/image-object.png")));
}

namespace {

void sendMouseWith(QWidget* widget, QEvent::Type type, QPointF local, QPointF global, Qt::MouseButton button,
                   Qt::MouseButtons buttons, Qt::KeyboardModifiers modifiers)
{
    QMouseEvent event(type, local, global, button, buttons, modifiers);
    QApplication::sendEvent(widget, &event);
}

} // namespace

// The image objects of the imported picture's document on the canvas, with the parameters their gestures
// write; the first layer starts placed by the test.
class ImageObjectGestures : public ImageViewer
{
protected:
    void SetUp() override
    {
        ImageViewer::SetUp();
        ASSERT_TRUE(waitFor([&] { return shows(64, 48); }));
        surface->zoomActual();
        sequence = document->getOperationSequence();
        ASSERT_TRUE(sequence);
        for (uint64_t i = 0; i < sequence->getOperationCount() && !layer; ++i)
            if (sequence->getOperation(i)->getParameter("Position"))
                layer = sequence->getOperation(i);
        ASSERT_TRUE(layer);
        context =
            NProcess::MOperationContext::Create(layer, frame->getDocumentFrame(document), frame, nullptr);
        position = NProcess::MPositionParameter::Cast(layer->getParameter("Position"));
        size = NProcess::MSizeParameter::Cast(layer->getParameter("Size"));
        ASSERT_TRUE(position && size);
        ASSERT_TRUE(waitFor([&] { return (object = objectOf(layer)) != nullptr; }, 5000));
        proxy = surface->findProxy(object);
        ASSERT_TRUE(proxy);
    }

    // The on-canvas widget that shows the operation.
    QWidget* objectOf(const NProcess::MOperation::Shared& operation) const
    {
        for (QWidget* widget : surface->getWidgets())
            if (auto* shown = qobject_cast<CoreUi::UiWidget*>(widget))
                if (shown->getWidget() && shown->getWidget()->getDataObject() == operation)
                    return widget;
        return nullptr;
    }

    // Places the layer in one undo step, as its editor would, and waits for the widget to follow.
    void place(double x, double y, double width, double height)
    {
        auto* transactions = MTransactionManager::Singleton().get();
        ASSERT_TRUE(transactions->beginTransaction(model, 4713));
        size->setAbsoluteValue({width, height}, context);
        position->setAbsoluteValue({x, y}, context);
        ASSERT_TRUE(transactions->endTransaction(model, 4713));
        // Scene units are canvas pixels at the surface's resolution.
        const double r = surface->getResolutionFactor();
        const QPointF corner((x - width / 2) * r, (y - height / 2) * r);
        ASSERT_TRUE(waitFor(
            [&] { return proxy->pos() == corner && proxy->size() == QSizeF(width * r, height * r); }, 5000))
            << proxy->pos().x() << "," << proxy->pos().y() << " " << proxy->size().width() << "x"
            << proxy->size().height();
    }

    NCore::Point2D centre() const { return position->getAbsoluteValue(context); }
    NCore::Point2D extent() const { return size->getAbsoluteValue(context); }

    // A left-button drag on the object from the press point by the screen delta, in four moves; the
    // widget's state just before the release is kept.
    void dragBy(QPointF press, QPointF delta, Qt::KeyboardModifiers modifiers = Qt::NoModifier)
    {
        const QPointF global(400, 400);
        sendMouseWith(object, QEvent::MouseButtonPress, press, global, Qt::LeftButton, Qt::LeftButton,
                      modifiers);
        settle(320);
        for (int i = 1; i <= 4; ++i)
            sendMouseWith(object, QEvent::MouseMove, press + delta * i / 4, global + delta * i / 4,
                          Qt::NoButton, Qt::LeftButton, modifiers);
        beforeRelease = QRectF(proxy->pos(), proxy->size());
        sendMouseWith(object, QEvent::MouseButtonRelease, press + delta, global + delta, Qt::LeftButton,
                      Qt::NoButton, modifiers);
    }

    NProcess::MOperationSequence::Shared sequence;
    NProcess::MOperation::Shared layer;
    NProcess::MOperationContext::Shared context;
    std::shared_ptr<NProcess::MPositionParameter> position;
    std::shared_ptr<NProcess::MSizeParameter> size;
    QWidget* object = nullptr;
    QGraphicsProxyWidget* proxy = nullptr;
    QRectF beforeRelease;
};

// The canvas keeps the picture after each operation of the edited document: a layer added on top, or a
// change of that layer, draws that layer alone; a change of the layer below draws both.
TEST_F(ImageObjectGestures, TheCanvasDrawsAgainFromTheLayerThatChangedOn)
{
    const auto below = ImageLayerTest::OImageObject::Cast(layer);
    ASSERT_TRUE(below);
    auto above =
        ImageLayerTest::OImageObject::Cast(MObjectFactory::Singleton()->createObject("OImageObject"));
    ASSERT_TRUE(above);
    above->setMedia(below->getMedia());
    settle(300);
    const int before = ImageLayerTest::OImageObject::runs();
    const auto drawn = [&](int count) {
        (void)waitFor([&] { return ImageLayerTest::OImageObject::runs() >= before + count; }, 10000);
        // Nothing more comes of the same change.
        settle(400);
        return ImageLayerTest::OImageObject::runs() - before;
    };
    auto* transactions = MTransactionManager::Singleton().get();
    ASSERT_TRUE(transactions->beginTransaction(model, 4715));
    ASSERT_TRUE(sequence->addOperation(above));
    ASSERT_TRUE(transactions->endTransaction(model, 4715));
    EXPECT_EQ(drawn(1), 1);

    ASSERT_TRUE(transactions->beginTransaction(model, 4716));
    above->getOpacity()->setValue(0.5);
    ASSERT_TRUE(transactions->endTransaction(model, 4716));
    EXPECT_EQ(drawn(2), 2);

    ASSERT_TRUE(transactions->beginTransaction(model, 4717));
    below->getOpacity()->setValue(0.8);
    ASSERT_TRUE(transactions->endTransaction(model, 4717));
    EXPECT_EQ(drawn(4), 4);
}

TEST_F(ImageObjectGestures, AHandleResizesKeepingTheOppositeSideOrWithControlTheCentre)
{
    auto* transactions = MTransactionManager::Singleton().get();
    // The top edge of an unturned 100 by 50 object dragged 10 down: the bottom edge stays; the release
    // writes the centre 5 lower and the height 40, one undo step.
    place(60, 40, 100, 50);
    dragBy({50, 3}, {0, 10});
    EXPECT_EQ(beforeRelease, QRectF(10, 25, 100, 40));
    EXPECT_DOUBLE_EQ(centre().x, 60);
    EXPECT_DOUBLE_EQ(centre().y, 45);
    EXPECT_DOUBLE_EQ(extent().x, 100);
    EXPECT_DOUBLE_EQ(extent().y, 40);
    ASSERT_TRUE(transactions->rollbackTransaction(model));
    EXPECT_DOUBLE_EQ(centre().y, 40);
    EXPECT_DOUBLE_EQ(extent().y, 50);

    // The right edge: only the width changes; dragging it vertically changes nothing.
    place(60, 40, 100, 50);
    dragBy({97, 25}, {20, 0});
    EXPECT_DOUBLE_EQ(extent().x, 120);
    EXPECT_DOUBLE_EQ(extent().y, 50);
    EXPECT_DOUBLE_EQ(centre().x, 70);
    ASSERT_TRUE(transactions->rollbackTransaction(model));

    // With Control the top-left corner of a 200 by 100 object dragged 10 down gives 160 by 80 about the
    // same centre.
    place(110, 60, 200, 100);
    dragBy({3, 3}, {0, 10}, Qt::ControlModifier);
    EXPECT_EQ(beforeRelease, QRectF(30, 20, 160, 80));
    EXPECT_DOUBLE_EQ(centre().x, 110);
    EXPECT_DOUBLE_EQ(centre().y, 60);
    EXPECT_DOUBLE_EQ(extent().x, 160);
    EXPECT_DOUBLE_EQ(extent().y, 80);
    ASSERT_TRUE(transactions->rollbackTransaction(model));
    EXPECT_DOUBLE_EQ(extent().x, 200);
}

TEST_F(ImageObjectGestures, ShiftPansTheSourceAndTheWheelScalesItWhileItIsHeldOneUndoStepEach)
{
    // A layer whose source can be panned and scaled: the offset in canvas pixels.
    auto offset = NProcess::MPositionParameter::Create("SourceOffset", NCore::Point2D{0, 0});
    offset->setUsePercentileValue(false);
    offset->setIsPercentileValue(false);
    offset->setIsEnabledValue(true);
    auto scale = NProcess::MDoubleParameter::Create("SourceScale", 1.0, 0.0, 10.0, 0.1, false);
    scale->setIsEnabledValue(true);
    auto compound = std::dynamic_pointer_cast<MCompound>(layer);
    ASSERT_TRUE(compound->setField("SourceOffset", offset));
    ASSERT_TRUE(compound->setField("SourceScale", scale));
    // At resolution 50 percent a widget unit is two canvas pixels.
    surface->getResolutionChoice()->setCurrentIndex(2);
    ASSERT_TRUE(waitFor([&] { return shows(32, 24); }));
    place(32, 24, 40, 30);
    ASSERT_EQ(proxy->size(), QSizeF(20, 15));
    // A click selects the object: the wheel works on a selected object only.
    sendMouseWith(object, QEvent::MouseButtonPress, {10, 7}, {300, 300}, Qt::LeftButton, Qt::LeftButton,
                  Qt::NoModifier);
    sendMouseWith(object, QEvent::MouseButtonRelease, {10, 7}, {300, 300}, Qt::LeftButton, Qt::NoButton,
                  Qt::NoModifier);
    ASSERT_TRUE(qobject_cast<CoreUi::UiWidget*>(object)->isSelected());

    auto* transactions = MTransactionManager::Singleton().get();
    const auto offsetNow = [&] { return offset->getAbsoluteValue(context); };
    // Shift-drag by (30, -10) widget units: (60, -20) canvas pixels, written at the Shift release.
    sendMouseWith(object, QEvent::MouseButtonPress, {5, 12}, {300, 300}, Qt::LeftButton, Qt::LeftButton,
                  Qt::ShiftModifier);
    sendMouseWith(object, QEvent::MouseMove, {20, 7}, {315, 295}, Qt::NoButton, Qt::LeftButton,
                  Qt::ShiftModifier);
    sendMouseWith(object, QEvent::MouseMove, {35, 2}, {330, 290}, Qt::NoButton, Qt::LeftButton,
                  Qt::ShiftModifier);
    EXPECT_DOUBLE_EQ(offsetNow().x, 0) << "nothing is written while the pan goes on";
    sendMouseWith(object, QEvent::MouseButtonRelease, {35, 2}, {330, 290}, Qt::LeftButton, Qt::NoButton,
                  Qt::ShiftModifier);
    EXPECT_DOUBLE_EQ(offsetNow().x, 60);
    EXPECT_DOUBLE_EQ(offsetNow().y, -20);
    ASSERT_TRUE(transactions->rollbackTransaction(model));
    EXPECT_DOUBLE_EQ(offsetNow().x, 0);
    EXPECT_DOUBLE_EQ(offsetNow().y, 0);

    // While the source is held with Shift, three wheel notches up and one down, then the release: 1.2, in
    // one undo step. The wheel with Shift and no button held scales nothing.
    const auto wheel = [&](int notch, Qt::MouseButtons buttons) {
        QWheelEvent event(QPointF(10, 7), QPointF(300, 300), QPoint(), QPoint(0, 120 * notch), buttons,
                          Qt::ShiftModifier, Qt::NoScrollPhase, false);
        QApplication::sendEvent(object, &event);
        return event.isAccepted();
    };
    EXPECT_FALSE(wheel(1, Qt::NoButton));
    const auto hold = [&] {
        sendMouseWith(object, QEvent::MouseButtonPress, {10, 7}, {300, 300}, Qt::LeftButton, Qt::LeftButton,
                      Qt::ShiftModifier);
    };
    hold();
    for (int notch : {1, 1, 1, -1})
        EXPECT_TRUE(wheel(notch, Qt::LeftButton));
    EXPECT_DOUBLE_EQ(scale->getValue(context), 1.0) << "nothing is written while the source is held";
    sendMouseWith(object, QEvent::MouseButtonRelease, {10, 7}, {300, 300}, Qt::LeftButton, Qt::NoButton,
                  Qt::ShiftModifier);
    EXPECT_NEAR(scale->getValue(context), 1.2, 1e-9);
    ASSERT_TRUE(transactions->rollbackTransaction(model));
    EXPECT_DOUBLE_EQ(scale->getValue(context), 1.0);

    // Shift let go before the button: the notches are written at Shift's release, and the release of the
    // button writes nothing more.
    hold();
    for (int notch : {1, 1})
        wheel(notch, Qt::LeftButton);
    QKeyEvent shiftUp(QEvent::KeyRelease, Qt::Key_Shift, Qt::NoModifier);
    QApplication::sendEvent(object, &shiftUp);
    EXPECT_NEAR(scale->getValue(context), 1.2, 1e-9);
    sendMouseWith(object, QEvent::MouseButtonRelease, {10, 7}, {300, 300}, Qt::LeftButton, Qt::NoButton,
                  Qt::NoModifier);
    EXPECT_NEAR(scale->getValue(context), 1.2, 1e-9);
    ASSERT_TRUE(transactions->rollbackTransaction(model));
    EXPECT_DOUBLE_EQ(scale->getValue(context), 1.0);

    // An arrow key during a pan moves neither the object nor the point the pan is measured from: the pan
    // written is the one shown.
    const NCore::Point2D placed = centre();
    sendMouseWith(object, QEvent::MouseButtonPress, {5, 12}, {300, 300}, Qt::LeftButton, Qt::LeftButton,
                  Qt::ShiftModifier);
    sendMouseWith(object, QEvent::MouseMove, {20, 7}, {315, 295}, Qt::NoButton, Qt::LeftButton,
                  Qt::ShiftModifier);
    QKeyEvent leftDown(QEvent::KeyPress, Qt::Key_Left, Qt::ShiftModifier);
    QApplication::sendEvent(object, &leftDown);
    QKeyEvent leftUp(QEvent::KeyRelease, Qt::Key_Left, Qt::ShiftModifier);
    QApplication::sendEvent(object, &leftUp);
    sendMouseWith(object, QEvent::MouseMove, {35, 2}, {330, 290}, Qt::NoButton, Qt::LeftButton,
                  Qt::ShiftModifier);
    sendMouseWith(object, QEvent::MouseButtonRelease, {35, 2}, {330, 290}, Qt::LeftButton, Qt::NoButton,
                  Qt::ShiftModifier);
    EXPECT_DOUBLE_EQ(offsetNow().x, 60);
    EXPECT_DOUBLE_EQ(offsetNow().y, -20);
    EXPECT_DOUBLE_EQ(centre().x, placed.x);
    EXPECT_DOUBLE_EQ(centre().y, placed.y);
    ASSERT_TRUE(transactions->rollbackTransaction(model));
    EXPECT_DOUBLE_EQ(offsetNow().x, 0);
}

// Shift with the wheel over the selected object scrolls the canvas sideways, as it does anywhere else; the
// object's source keeps its scale.
TEST_F(ImageObjectGestures, ShiftWithTheWheelOverASelectedObjectScrollsTheCanvasSideways)
{
    auto scale = NProcess::MDoubleParameter::Create("SourceScale", 1.0, 0.0, 10.0, 0.1, false);
    scale->setIsEnabledValue(true);
    ASSERT_TRUE(std::dynamic_pointer_cast<MCompound>(layer)->setField("SourceScale", scale));
    // Wider than the view, so that the canvas scrolls across.
    place(640, 24, 1280, 48);
    sendMouseWith(object, QEvent::MouseButtonPress, {10, 7}, {300, 300}, Qt::LeftButton, Qt::LeftButton,
                  Qt::NoModifier);
    sendMouseWith(object, QEvent::MouseButtonRelease, {10, 7}, {300, 300}, Qt::LeftButton, Qt::NoButton,
                  Qt::NoModifier);
    ASSERT_TRUE(qobject_cast<CoreUi::UiWidget*>(object)->isSelected());
    QScrollBar* across = surface->horizontalScrollBar();
    ASSERT_GT(across->maximum(), across->minimum());
    across->setValue((across->minimum() + across->maximum()) / 2);
    const int before = across->value();
    const QPointF over = surface->mapFromScene(proxy->sceneBoundingRect().center());
    ASSERT_EQ(surface->widgetAt(over.toPoint()), object);
    QWheelEvent event(over, surface->viewport()->mapToGlobal(over), QPoint(), QPoint(0, -120), Qt::NoButton,
                      Qt::ShiftModifier, Qt::NoScrollPhase, false);
    QApplication::sendEvent(surface->viewport(), &event);
    EXPECT_GT(across->value(), before) << "turned toward the user, the wheel scrolls to the right";
    QKeyEvent shiftUp(QEvent::KeyRelease, Qt::Key_Shift, Qt::NoModifier);
    QApplication::sendEvent(object, &shiftUp);
    EXPECT_DOUBLE_EQ(scale->getValue(context), 1.0);
}

TEST_F(ImageObjectGestures, ALayerAddedToTheSequenceGetsItsWidgetAndPageUpAndDownRestackIt)
{
    // A second layer put straight into the sequence, not through the document: its widget comes onto the
    // canvas, above the first.
    auto second = NProcess::MOperation::Cast(MObjectFactory::Singleton()->createObject("OImageObject"));
    ASSERT_TRUE(second);
    auto* transactions = MTransactionManager::Singleton().get();
    ASSERT_TRUE(transactions->beginTransaction(model, 4714));
    ASSERT_TRUE(sequence->addOperation(second));
    ASSERT_TRUE(transactions->endTransaction(model, 4714));
    QWidget* above = nullptr;
    ASSERT_TRUE(waitFor([&] { return (above = objectOf(second)) != nullptr; }, 5000));
    EXPECT_GT(surface->findProxy(above)->zValue(), proxy->zValue());

    const auto indexOf = [&](const NProcess::MOperation::Shared& operation) {
        uint64_t index = 0;
        return sequence->getOperations()->findIndex(operation, index) ? int(index) : -1;
    };
    const auto key = [&](QWidget* widget, Qt::Key which) {
        QKeyEvent event(QEvent::KeyPress, which, Qt::NoModifier);
        QApplication::sendEvent(widget, &event);
        return event.isAccepted();
    };
    const int first = indexOf(layer);
    ASSERT_EQ(indexOf(second), first + 1);
    // Though it names no sequence, its Page Down takes it below the first layer, one undo step; and the
    // first layer's Page Up takes that one above it.
    ASSERT_FALSE(second->getOperationSequence());
    EXPECT_TRUE(key(above, Qt::Key_PageDown));
    EXPECT_EQ(indexOf(second), first);
    EXPECT_EQ(indexOf(layer), first + 1);
    ASSERT_TRUE(transactions->rollbackTransaction(model));
    EXPECT_EQ(indexOf(second), first + 1);
    QWidget* lower = nullptr;
    ASSERT_TRUE(waitFor([&] { return (lower = objectOf(layer)) != nullptr; }, 5000));
    EXPECT_TRUE(key(lower, Qt::Key_PageUp));
    EXPECT_EQ(indexOf(layer), first + 1);
    ASSERT_TRUE(transactions->rollbackTransaction(model));
    EXPECT_EQ(indexOf(layer), first);
    ASSERT_TRUE(waitFor([&] { return (object = objectOf(layer)) != nullptr; }, 5000));
    ASSERT_TRUE(waitFor([&] { return (above = objectOf(second)) != nullptr; }, 5000));

    // Undone, the layer and its widget go. Added as the add commands add it, naming its sequence, it can
    // be restacked.
    ASSERT_TRUE(transactions->rollbackTransaction(model));
    EXPECT_TRUE(waitFor([&] { return objectOf(second) == nullptr; }, 5000));
    ASSERT_TRUE(transactions->beginTransaction(model, 4715));
    ASSERT_TRUE(document->addOperation(second));
    ASSERT_TRUE(transactions->endTransaction(model, 4715));
    ASSERT_TRUE(waitFor([&] { return (above = objectOf(second)) != nullptr; }, 5000));
    ASSERT_EQ(indexOf(layer), first);
    ASSERT_EQ(indexOf(second), first + 1);
    // Page Up on the last operation and Page Down on the first change nothing.
    const bool couldUndo = transactions->canRollbackTransaction(model);
    (void)key(above, Qt::Key_PageUp);
    if (first == 0)
        (void)key(object, Qt::Key_PageDown);
    EXPECT_EQ(indexOf(second), first + 1);
    EXPECT_EQ(indexOf(layer), first);
    EXPECT_EQ(transactions->canRollbackTransaction(model), couldUndo);
    // Page Up stacks the first layer above the second, one undo step; Page Down takes it back below.
    EXPECT_TRUE(key(object, Qt::Key_PageUp));
    EXPECT_EQ(indexOf(layer), first + 1);
    EXPECT_EQ(indexOf(second), first);
    ASSERT_TRUE(transactions->rollbackTransaction(model));
    EXPECT_EQ(indexOf(layer), first);
    QWidget* moved = nullptr;
    ASSERT_TRUE(waitFor([&] { return (moved = objectOf(second)) != nullptr; }, 5000));
    EXPECT_TRUE(key(moved, Qt::Key_PageDown));
    EXPECT_EQ(indexOf(second), first);
}

TEST_F(ImageObjectGestures, AnOperationTileDroppedOnTheCanvasAddsItsOperationAndNothingElseDoes)
{
    // A tile of the library of the layers as the tool box shows it. The stand-in layers name no kind of
    // document, so the library does not list them by itself: the descriptor is made for it.
    auto library = NProcess::MOperationLibrary::Create("MImageObject");
    auto descriptor = NProcess::MOperationDescriptor::Create(MObjectFactory::findClass("OImageObject"));
    ASSERT_TRUE(descriptor);
    descriptor->setOperationLibrary(library);
    descriptor->setModel(model);
    std::unique_ptr<QWidget> tile(CoreUi::WObjectFactory::Singleton()->instantiateWidget(
        ProcessUi::WOperationDescriptorItem::Class(), nullptr, descriptor));
    auto* tileWidget = qobject_cast<CoreUi::UiWidget*>(tile.get());
    ASSERT_TRUE(tileWidget);
    tileWidget->setSelectionManager(selection);
    (void)tileWidget->getActions();
    const auto payloadNaming = [](const std::string& typeName) {
        auto data = std::make_unique<QMimeData>();
        CoreUi::DragPayload::put(data.get(), CoreUi::DragPayload::encode(QString::fromStdString(typeName),
                                                                         CoreUi::DragPayload::OpaqueToken));
        return data;
    };
    const uint64_t before = sequence->getOperationCount();

    // A drag of the tile over the layer: a layer is no place for a layer, so the document is the target;
    // the drop adds the operation to it, one undo step.
    ASSERT_TRUE(NImage::CanvasDropTarget::search(tile.get(), layer, document));
    // A payload that names no operation or preset changes nothing, even from this tile.
    for (const std::string& name : {std::string("MDocument"), std::string("NoSuchType")})
        EXPECT_FALSE(NImage::CanvasDropTarget::drop(viewer, tile.get(), payloadNaming(name).get())) << name;
    EXPECT_EQ(sequence->getOperationCount(), before);
    EXPECT_TRUE(NImage::CanvasDropTarget::drop(viewer, tile.get(),
                                               payloadNaming(descriptor->getType()->getNameValue()).get()));
    ASSERT_EQ(sequence->getOperationCount(), before + 1);
    const auto added = sequence->getOperation(before);
    EXPECT_EQ(added->getType(), MObjectFactory::findClass("OImageObject"));
    // The new layer comes onto the canvas.
    EXPECT_TRUE(waitFor([&] { return objectOf(added) != nullptr; }, 5000));
    ASSERT_TRUE(MTransactionManager::Singleton()->rollbackTransaction(model));
    EXPECT_EQ(sequence->getOperationCount(), before);
}

namespace ImageLayerTest {

// A test double of a painted layer: its drawing ends the painter the canvas lends it under context item
// 101 once it has drawn, as the paint objects of the object plug-in end the painter of their drawing.
class PainterEndingLayer : public OImageObject
{
    ZAVREK_CLASS(PainterEndingLayer, OImageObject, ZAVREK_NO_FIELDS)

public:
    static int drawn;

protected:
    bool doExecute(const TaskShared& task) override
    {
        const auto context = task ? task->getContext() : nullptr;
        const auto lent = context ? MPointer::Cast(context->getContextItem(101)) : nullptr;
        auto* painter = lent ? reinterpret_cast<QPainter*>(lent->getValue()) : nullptr;
        if (!painter || !painter->isActive())
            return OImageObject::doExecute(task);
        painter->fillRect(QRect(0, 0, 4, 4), Qt::red);
        painter->end();
        ++drawn;
        return true;
    }
};

int PainterEndingLayer::drawn = 0;

ZAVREK_DEFINE_CLASS(PainterEndingLayer, "OImageObject", ZAVREK_NO_FIELDS)

} // namespace ImageLayerTest

// With the effects off the canvas draws each layer through its preview; a layer that ends the painter it
// was lent leaves no painter warning behind.
TEST_F(ImageObjectGestures, TheContentPreviewLeavesNoPainterWarningWhenALayerEndsItsPainter)
{
    ASSERT_TRUE(ImageLayerTest::PainterEndingLayer::Class());
    auto ending = NProcess::MOperation::Cast(MObjectFactory::Singleton()->createObject("PainterEndingLayer"));
    ASSERT_TRUE(ending);
    auto* transactions = MTransactionManager::Singleton().get();
    ASSERT_TRUE(transactions->beginTransaction(model, 4716));
    ASSERT_TRUE(document->addOperation(ending));
    const auto placed =
        NProcess::MOperationContext::Create(ending, frame->getDocumentFrame(document), frame, nullptr);
    // Bounded as a document bounds the layers it is given.
    const auto sized = NProcess::MSizeParameter::Cast(ending->getParameter("Size"));
    const auto centred = NProcess::MPositionParameter::Cast(ending->getParameter("Position"));
    ASSERT_TRUE(sized && centred);
    (void)sized->updateBoundaries(NCore::Rectangle{0, 0, 640, 480}, NCore::Rectangle{0, 0, 1000, 1000});
    (void)centred->updateBoundaries(NCore::Rectangle{-640, -480, 640, 480},
                                    NCore::Rectangle{-1000, -1000, 1000, 1000});
    sized->setAbsoluteValue({40, 30}, placed);
    centred->setAbsoluteValue({32, 24}, placed);
    ASSERT_TRUE(transactions->endTransaction(model, 4716));
    QWidget* shown = nullptr;
    ASSERT_TRUE(waitFor(
        [&] { return (shown = objectOf(ending)) != nullptr && shown->size() == QSize(40, 30); }, 5000));

    ZavrekTest::MessageLog messages(QStringLiteral("QPainter"));
    ImageLayerTest::PainterEndingLayer::drawn = 0;
    surface->getEffectsAction()->setChecked(false);
    surface->viewport()->repaint();
    (void)shown->grab();
    EXPECT_GT(ImageLayerTest::PainterEndingLayer::drawn, 0);
    EXPECT_TRUE(messages.lines().isEmpty()) << messages.lines().join("; ").toStdString();
    surface->getEffectsAction()->setChecked(true);
}

namespace {

// A checkerboard of single pixels, which the automatic resolution's half size blurs to grey.
unsigned weave(unsigned x, unsigned y, unsigned c)
{
    return ((x + y) & 1) != 0 ? 230 - 60 * c : 20 + 60 * c;
}

} // namespace

// A picture of 2400 x 1600 pixels, which the automatic resolution renders at half size, seen at Original
// Size: the view shows the document's own pixels, one on one.
class ViewerDetail : public ImageViewer
{
protected:
    static constexpr unsigned Width = 2400;
    static constexpr unsigned Height = 1600;

    void writePicture(const std::string& folder, std::string& picture) override
    {
        picture = folder + "Weave.png";
        if (!fs::exists(picture)) {
            ASSERT_TRUE(ZavrekTest::writePng(picture, Width, Height, 3, weave));
        }
    }

    // Whether the newest detail is of the scale and holds what the view shows of the picture.
    bool detailShown(float scale) const
    {
        QRectF rect;
        float detailScale = 0.0f;
        if (!surface->getNewestDetail(&rect, &detailScale) || detailScale != scale)
            return false;
        const float r = surface->getResolutionFactor();
        const QRectF picture(0, 0, Width * r, Height * r);
        return rect.adjusted(-1e-3, -1e-3, 1e-3, 1e-3)
            .contains(surface->visibleSceneRect().intersected(picture));
    }

    // The view's pixels over the picture against the picture's own: each screen pixel is the picture's
    // pixel under it, the newest detail laid at a whole screen pixel and not resampled.
    ::testing::AssertionResult showsOwnPixels(const char* shot) const
    {
        QRectF rect;
        if (!surface->getNewestDetail(&rect))
            return ::testing::AssertionFailure() << "no detail";
        const QImage seen = surface->viewport()->grab().toImage();
        QDir().mkpath(QStringLiteral(ZAVREK_IMGCORE_UI_RENDER_DIR));
        (void)seen.save(QStringLiteral(ZAVREK_IMGCORE_UI_RENDER_DIR "/") + QString::fromLatin1(shot));
        const float r = surface->getResolutionFactor();
        const QPointF corner = surface->viewportTransform().map(rect.topLeft());
        const int left = qRound(corner.x());
        const int top = qRound(corner.y());
        const int fromX = qRound(rect.x() / r);
        const int fromY = qRound(rect.y() / r);
        int checked = 0;
        for (int y = 0; y < seen.height(); y += 7)
            for (int x = 0; x < seen.width(); x += 5) {
                const int px = fromX + x - left;
                const int py = fromY + y - top;
                if (px < 0 || py < 0 || px >= int(Width) || py >= int(Height))
                    continue;
                const QColor colour = seen.pixelColor(x, y);
                const int channels[3] = {colour.red(), colour.green(), colour.blue()};
                for (unsigned c = 0; c < 3; ++c)
                    if (std::abs(channels[c] - int(weave(unsigned(px), unsigned(py), c))) > 1)
                        return ::testing::AssertionFailure()
                               << "screen pixel " << x << ", " << y << " shows " << channels[c]
                               << " in channel " << c << " over picture pixel " << px << ", " << py;
                ++checked;
            }
        if (checked < 1000)
            return ::testing::AssertionFailure() << "the view shows " << checked << " pixels of the picture";
        return ::testing::AssertionSuccess();
    }
};

TEST_F(ViewerDetail, OriginalSizeUnderAutoShowsThePicturesOwnPixelsAndPansOverThem)
{
    ASSERT_TRUE(waitFor([&] { return shows(Width / 2, Height / 2); }));
    EXPECT_EQ(surface->getResolution(), 50);
    // At Zoom Fit the half-size picture is all the view needs.
    settle(200);
    EXPECT_EQ(surface->getDetailCount(), 0);

    surface->zoomActual();
    ASSERT_TRUE(waitFor([&] { return detailShown(1.0f); }));
    EXPECT_TRUE(showsOwnPixels("viewer-original-size.png"));
    // The whole frame's picture stays at the automatic resolution.
    EXPECT_TRUE(shows(Width / 2, Height / 2));

    // A pan by one view's width shows the pixels newly in view; one back finds them kept.
    const int start = surface->horizontalScrollBar()->value();
    surface->horizontalScrollBar()->setValue(start + surface->viewport()->width());
    ASSERT_TRUE(waitFor([&] { return detailShown(1.0f); }));
    EXPECT_TRUE(showsOwnPixels("viewer-original-size-panned.png"));
    const int kept = surface->getDetailCount();
    EXPECT_GE(kept, 2);
    surface->horizontalScrollBar()->setValue(start);
    settle(100);
    EXPECT_EQ(surface->getDetailCount(), kept);
    EXPECT_TRUE(surface->getNewestDetail());

    // With the effects off the frame leaves the picture's layer out: no detail shows over it. With them
    // on again the part shows anew.
    surface->getEffectsAction()->setChecked(false);
    ASSERT_TRUE(waitFor([&] { return surface->getDetailCount() == 0; }));
    surface->horizontalScrollBar()->setValue(start + 2 * surface->viewport()->width());
    settle(300);
    EXPECT_EQ(surface->getDetailCount(), 0);
    surface->getEffectsAction()->setChecked(true);
    ASSERT_TRUE(waitFor([&] { return detailShown(1.0f); }));
    EXPECT_TRUE(showsOwnPixels("viewer-original-size-effects-on.png"));

    // Back at Zoom Fit the details go.
    surface->zoomFit();
    ASSERT_TRUE(waitFor([&] { return surface->getDetailCount() == 0; }));
    EXPECT_TRUE(shows(Width / 2, Height / 2));

    // "Half (50%)" zoomed in to twice the picture shows a part at half size; "Full (100%)" at Original Size
    // the document's own pixels again.
    surface->getResolutionChoice()->setCurrentIndex(2);
    surface->zoomActual();
    surface->setZoomScale(400);
    ASSERT_TRUE(waitFor([&] { return detailShown(0.5f); }));
    surface->getResolutionChoice()->setCurrentIndex(1);
    surface->zoomActual();
    ASSERT_TRUE(waitFor([&] { return shows(Width, Height) && detailShown(1.0f); }));
    EXPECT_TRUE(showsOwnPixels("viewer-full-original-size.png"));
}

// At Original Size a part is what the view shows and no more, as the view is first set, after a change and
// once the view has rested: every change renders it, and a margin around it would be a half more of the
// work at each.
TEST_F(ViewerDetail, APartIsWhatTheViewShowsAfterAChangeAndAtRest)
{
    ASSERT_TRUE(waitFor([&] { return shows(Width / 2, Height / 2); }));
    surface->zoomActual();
    // Away from the picture's edges, where a part is cut to the frame.
    surface->horizontalScrollBar()->setValue(
        (surface->horizontalScrollBar()->minimum() + surface->horizontalScrollBar()->maximum()) / 2);
    surface->verticalScrollBar()->setValue(
        (surface->verticalScrollBar()->minimum() + surface->verticalScrollBar()->maximum()) / 2);
    ASSERT_TRUE(waitFor([&] { return detailShown(1.0f); }));
    // In screen pixels: how far the newest detail reaches beyond what the view shows, on its widest side.
    const auto beyond = [&] {
        QRectF rect;
        if (!surface->getNewestDetail(&rect))
            return -1.0;
        const QRectF detail = surface->viewportTransform().mapRect(rect);
        const QRectF view = surface->viewportTransform().mapRect(surface->visibleSceneRect());
        return std::max({view.left() - detail.left(), detail.right() - view.right(),
                         view.top() - detail.top(), detail.bottom() - view.bottom()});
    };
    EXPECT_LT(beyond(), 2.0);
    settle(600);
    EXPECT_LT(beyond(), 2.0) << "the view at rest asked for more than it shows";
    surface->getEffectsAction()->setChecked(false);
    ASSERT_TRUE(waitFor([&] { return surface->getDetailCount() == 0; }));
    surface->getEffectsAction()->setChecked(true);
    ASSERT_TRUE(waitFor([&] { return detailShown(1.0f); }));
    EXPECT_LT(beyond(), 2.0);
    EXPECT_TRUE(showsOwnPixels("viewer-original-size-changed.png"));
}
