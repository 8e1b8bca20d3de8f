// The canvas window as the program has it, with no test double: the image core's, the effects' and the paint
// plug-in's libraries loaded from an installation (the paint plug-in's image layer draws the imported
// picture), and the viewer of the picture's composition frame, which renders in its background process.

#include "CanvasViewerWindow.h"
#include "Command/CProcessComposition.h"
#include "Core/BandSchedule.h"
#include "CoreUi/CanvasGeometry.h"
#include "CoreUi/UiDrawableSurface.h"
#include "CoreUi/UiWidget.h"
#include "CoreUi/WObjectFactory.h"
#include "EventLoopWaits.h"
#include "ImageOperationTasks.h"
#include "InstalledImagePlugins.h"
#include "Media/Codecs/DecodedImage.h"
#include "Media/FrameBudget.h"
#include "Media/FrameLevels.h"
#include "Media/MMedia.h"
#include "Media/MMediaDocumentAssembly.h"
#include "Media/Toolkit/ImageToolkit.h"
#include "MediaUi/UiMediaDocumentThumbnail.h"
#include "MediaUi/WMediaDocumentThumbnail.h"
#include "MessageLog.h"
#include "Model/MCompositionFrame.h"
#include "Model/MDocumentAssembly.h"
#include "Model/MDocumentFrame.h"
#include "Model/OComposeCompositionFrame.h"
#include "PaintCount.h"
#include "PluginInstallation.h"
#include "Process/MBooleanParameter.h"
#include "Process/MDirectoryParameter.h"
#include "Process/MDoubleParameter.h"
#include "Process/MFileParameter.h"
#include "Process/MObjectChoiceParameter.h"
#include "Process/MOperationContext.h"
#include "Process/MOperationSequence.h"
#include "Process/MOperationTask.h"
#include "Process/MPositionParameter.h"
#include "Process/MProcess.h"
#include "Process/MProgressIndicator.h"
#include "Process/MProgressMonitor.h"
#include "Process/MSizeParameter.h"
#include "Process/MStringChoiceParameter.h"
#include "Process/MTask.h"
#include "Process/MTextParameter.h"
#include "ProcessUi/UiSizeParameter.h"
#include "ProgramPlugins.h"
#include "Reflection/ClassDefinition.h"
#include "Reflection/MCompound.h"
#include "Reflection/MObjectFactory.h"
#include "Reflection/MObjectVector.h"
#include "Reflection/MTransactionManager.h"
#include "TestPictures.h"

#include <QApplication>
#include <QComboBox>
#include <QDir>
#include <QDoubleSpinBox>
#include <QGraphicsProxyWidget>
#include <QImage>
#include <QKeyEvent>
#include <QMainWindow>
#include <QMouseEvent>
#include <QSlider>
#include <QStatusBar>

#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <random>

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
        if (!fs::exists(picture)) {
            ASSERT_TRUE(ZavrekTest::writePng(picture, 64, 48, 3, [](unsigned x, unsigned, unsigned c) {
                return x < 32 ? 200u - 60 * c : 20u + 60 * c;
            }));
        }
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

// The picture's layer stands on the canvas as a widget of the canvas's size: with each change of the size
// it takes the new size together with the picture. The canvas is painted once a change, the picture and the
// layer's widget in the same paint, also when the resolution changes with the canvas.
TEST_F(PaintedCanvasViewer, EachCanvasSizeChangePaintsTheCanvasOnce)
{
    ASSERT_FALSE(surface->getWidgets().isEmpty()) << "the picture's layer stands on the canvas";
    const struct
    {
        double width, height;
        int shownWidth, shownHeight;
    } steps[] = {{2000, 1500, 1200, 900},
                 {2000, 1490, 1200, 894},
                 {1990, 1490, 1194, 894},
                 {80, 60, 80, 60},
                 {80, 90, 80, 90}};
    for (const auto& step : steps) {
        SCOPED_TRACE(testing::Message() << step.width << " x " << step.height);
        settleFor(200);
        PaintCount count(surface->viewport());
        writeCanvasSize(step.width, step.height);
        ASSERT_TRUE(waitFor([&] { return shows(step.shownWidth, step.shownHeight); }));
        settleFor(300);
        EXPECT_EQ(count.paints, 1);
    }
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
        if (!fs::exists(picture)) {
            ASSERT_TRUE(ZavrekTest::writePng(picture, size.width(), size.height(), 3,
                                             [&](unsigned, unsigned, unsigned c) { return green[c]; }));
        }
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

// A photograph's first picture is read ahead from its import on, and while the canvas sets itself up and
// takes its run's snapshot: the file is decoded once all the same, at the reduction the picture's
// resolution needs (a half, for a landscape of 2400 x 1600 shown at 1200 x 800 and a portrait of
// 1500 x 3000 shown at 600 x 1200).
TEST_F(PaintedCanvasViewer, APhotographsFirstPictureIsDecodedOnceAtTheSizeItIsShownAt)
{
    for (const QSize size : {QSize(2400, 1600), QSize(1500, 3000)}) {
        const unsigned width = unsigned(size.width());
        const unsigned height = unsigned(size.height());
        const std::string picture =
            home->folder() + "first-" + std::to_string(width) + "x" + std::to_string(height) + ".jpg";
        ASSERT_TRUE(ZavrekTest::writeJpeg(
            picture, width, height, ZavrekTest::JpegColours::Rgb,
            [](unsigned x, unsigned y, unsigned c) { return (x / 8 + y / 5 + 60 * c + (x ^ y) % 5) % 256; }));
        const auto before = NMedia::DecodedImage::tally();
        ImageDocumentProject photo;
        ASSERT_TRUE(ImageDocumentProject::import(picture, photo));
        CanvasViewerWindow::Window window;
        ASSERT_TRUE(CanvasViewerWindow::open(photo, QSize(640, 480), window));
        std::unique_ptr<QWidget> owner(window.viewer);
        window.viewer->getWidget()->setDataObject(window.frame);
        const float r = window.surface->getResolutionFactorFor(width, height);
        const QSize rendered(int(float(width) * r), int(float(height) * r));
        ASSERT_TRUE(waitFor([&] {
            const QImage* image = window.surface->getImage();
            return image && image->size() == rendered;
        })) << width
            << " x " << height;
        settleFor(200);
        const auto after = NMedia::DecodedImage::tally();
        EXPECT_EQ(after.pictures - before.pictures, 1u) << width << " x " << height;
        EXPECT_EQ(after.pixels - before.pixels, uint64_t(width / 2) * (height / 2))
            << width << " x " << height;
    }
}

// With the canvas's plug-in loaded, the one photograph an open brings in is decoded from the import on,
// before any canvas asks for it, at the size its canvas shows it at first; the decode is shared with that
// canvas (above). A file decoded in full whatever the size asked for is read ahead whole, as its canvas
// would read it. A picture shown at full size, an import of several pictures, and any picture while the
// read-ahead is off (a program without a canvas) are read when something asks for them alone.
TEST_F(PaintedCanvasViewer, AnOpenedPhotographIsDecodedAheadAtTheSizeItsCanvasShowsFirst)
{
    ASSERT_TRUE(NMedia::FrameLevels::readsAheadOnOpen()) << "turned on by the canvas's plug-in";
    struct Case
    {
        const char* name;
        std::vector<QSize> sizes;
        bool png;
        bool readAhead;
        // The pixels decoded ahead, none for none.
        uint64_t decoded;
    };
    const Case cases[] = {
        {"landscape", {QSize(2400, 1600)}, false, true, 1200 * 800},
        {"portrait", {QSize(1500, 3000)}, false, true, 750 * 1500},
        {"shown-whole", {QSize(960, 600)}, false, true, 0},
        {"png", {QSize(2400, 1600)}, true, true, 2400 * 1600},
        {"two", {QSize(2400, 1600), QSize(1600, 2400)}, false, true, 0},
        {"off", {QSize(2400, 1600)}, false, false, 0},
    };
    const auto sample = [](unsigned x, unsigned y, unsigned c) { return (x / 4 + y / 3 + 70 * c) % 256; };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        std::vector<std::string> pictures;
        for (const QSize size : c.sizes) {
            const unsigned width = unsigned(size.width());
            const unsigned height = unsigned(size.height());
            pictures.push_back(home->folder() + "ahead-" + c.name + "-" + std::to_string(width) + "x" +
                               std::to_string(height) + (c.png ? ".png" : ".jpg"));
            ASSERT_TRUE(c.png ? ZavrekTest::writePng(pictures.back(), width, height, 3, sample)
                              : ZavrekTest::writeJpeg(pictures.back(), width, height,
                                                      ZavrekTest::JpegColours::Rgb, sample));
        }
        const auto before = NMedia::DecodedImage::tally();
        ImageDocumentProject project;
        NMedia::FrameLevels::setReadAheadOnOpen(c.readAhead);
        const bool imported = ImageDocumentProject::import(pictures, project);
        NMedia::FrameLevels::setReadAheadOnOpen(true);
        ASSERT_TRUE(imported);
        if (c.decoded) {
            EXPECT_TRUE(waitFor([&] { return NMedia::DecodedImage::tally().pictures > before.pictures; }));
        }
        // Time for a read that should not come.
        settleFor(300);
        const auto after = NMedia::DecodedImage::tally();
        EXPECT_EQ(after.pictures - before.pictures, c.decoded ? 1u : 0u);
        EXPECT_EQ(after.pixels - before.pixels, c.decoded);
    }
}

namespace {

// A shape object of the paint plug-in drawing the file, made as the object library makes it.
// A painted object of the type that draws the file its file field names.
NProcess::MOperation::Shared fileDrawing(const char* type, const char* field, const std::string& file)
{
    const auto drawing = NProcess::MOperation::Cast(MObjectFactory::Singleton()->createObject(type));
    const auto path =
        drawing ? std::dynamic_pointer_cast<NProcess::MFileParameter>(drawing->getField(field)) : nullptr;
    if (!path)
        return nullptr;
    path->setValue(file);
    return drawing;
}

NProcess::MOperation::Shared shapeDrawing(const std::string& file)
{
    return fileDrawing("OImageShapeFile", "ShapeFile", file);
}

// A rectangle of the paint plug-in filled with the texture brush, its picture the file.
NProcess::MOperation::Shared texturedRectangle(const std::string& file)
{
    const auto rectangle =
        NProcess::MOperation::Cast(MObjectFactory::Singleton()->createObject("OImageRectangle"));
    const auto fill =
        rectangle ? std::dynamic_pointer_cast<NProcess::MObjectChoiceParameter>(rectangle->getField("Fill"))
                  : nullptr;
    if (!fill)
        return nullptr;
    for (uint64_t i = 0; i < fill->getItemCount(); ++i) {
        const auto brush = std::dynamic_pointer_cast<NReflection::MCompound>(fill->getItem(i));
        if (!brush || brush->getType()->getName()->getString() != "MTextureBrush")
            continue;
        fill->setCurrentIndex(i);
        const auto path = std::dynamic_pointer_cast<NProcess::MFileParameter>(brush->getField("ImageFile"));
        if (!path)
            return nullptr;
        path->setValue(file);
        return rectangle;
    }
    return nullptr;
}

std::string writeFile(const std::string& path, const std::string& text)
{
    std::ofstream(path, std::ios::binary) << text;
    return path;
}

// Photographs of the sizes under the names in the folder, each of a plain colour of its own; their paths,
// empty when one could not be written.
std::vector<std::string> writePictures(const std::string& folder, const std::vector<std::string>& names,
                                       const std::vector<QSize>& sizes)
{
    std::vector<std::string> paths;
    for (size_t i = 0; i < names.size() && i < sizes.size(); ++i) {
        const unsigned shade = 20u * unsigned(i);
        paths.push_back(folder + names[i]);
        if (!ZavrekTest::writePng(paths.back(), sizes[i].width(), sizes[i].height(), 3,
                                  [shade](unsigned, unsigned, unsigned c) { return 60u + 40u * c + shade; }))
            return {};
    }
    return paths;
}

// The medium that the document's first layer shows, as the media list lists it.
NMedia::MMedia::Shared layerMedium(const NModel::MDocument::Shared& document)
{
    const auto sequence = document ? document->getOperationSequence() : nullptr;
    const auto layer = sequence && sequence->getOperationCount() > 0 ? sequence->getOperation(0) : nullptr;
    return layer ? NMedia::MMedia::Cast(layer->getField("Media")) : nullptr;
}

// How the sequence strip's tiles and the media list's rows ask for a thumbnail.
struct ThumbnailView
{
    const char* name;
    int width;
    int height;
    uint64_t resizeType;
};
constexpr ThumbnailView kStripTile{"strip", 150, 100, 0};
constexpr ThumbnailView kMediaRow{"media", 48, 48, 1};

// The picture the thumbnail widget shows of the document or medium once its render on the model's task
// queue has come, the widget painted once; it is written among the renders under the name. Null when no
// picture comes.
QImage renderedThumbnail(const NModel::MModel::Shared& model, const MObject::Shared& shown,
                         const ThumbnailView& view, const QString& name)
{
    std::unique_ptr<MediaUi::UiMediaDocumentThumbnail> thumbnail(
        qobject_cast<MediaUi::UiMediaDocumentThumbnail*>(
            MediaUi::WMediaDocumentThumbnail::Create()->createQObject(true)));
    if (!thumbnail)
        return QImage();
    thumbnail->render(model->getTaskQueue(), shown, view.width, view.height, view.resizeType);
    if (!waitFor([&] { return thumbnail->hasImage(); }))
        return QImage();
    (void)thumbnail->grab();
    QDir().mkpath(QStringLiteral(ZAVREK_IMGCORE_PAINTED_UI_RENDER_DIR));
    (void)thumbnail->getImage().save(QStringLiteral(ZAVREK_IMGCORE_PAINTED_UI_RENDER_DIR "/") + name +
                                     QStringLiteral(".png"));
    return thumbnail->getImage();
}

} // namespace

// The canvas tells what it could draw only in part in its window's status bar: each warning once for a
// document, not again at every render while an object's value moves; another document tells its own.
// A vector drawing or a texture refused is told as a shape file is, and so is a shape file that holds no
// path.
TEST_F(PaintedCanvasViewer, AShapeFileRefusedOrCutShortIsToldOnceADocumentInTheStatusBar)
{
    const std::string refused =
        writeFile(home->folder() + "refused.svg", "<svg><path d='M 1e39 1e39 a 5 5 0 0 1 10 10 z'/>"
                                                  "<path d='M0 0 H10 V10 H0 Z'/></svg>");
    const std::string cut =
        writeFile(home->folder() + "cut.svg", "<svg>\n<path d='M0 0 H5 V5 Z'/>\n<path d='M10 10 H20");
    const std::string outOfRange =
        "\"" + refused + "\": SVG handling error : \"a coordinate is out of the range of numbers\"";
    const std::string cutShort =
        "\"" + cut + "\": SVG handling fatal error on line 3 , column 19 : Premature end of document.";

    const auto pictures = writePictures(home->folder(), {"Quay.png", "Pier.png"}, {{48, 32}, {48, 32}});
    ASSERT_EQ(pictures.size(), 2u);
    ImageDocumentProject two;
    ASSERT_TRUE(ImageDocumentProject::import(pictures, two));
    CanvasViewerWindow::Window window;
    ASSERT_TRUE(CanvasViewerWindow::open(two, QSize(640, 480), window));
    QMainWindow main;
    main.setCentralWidget(window.viewer);
    QStatusBar* bar = main.statusBar();
    main.resize(800, 600);
    main.show();
    window.viewer->getWidget()->setDataObject(window.frame);
    const auto shownSize = [&](int width, int height) {
        const QImage* image = window.surface->getImage();
        return image && image->width() == width && image->height() == height;
    };
    ASSERT_TRUE(waitFor([&] { return shownSize(48, 32); }));
    EXPECT_TRUE(bar->currentMessage().isEmpty()) << bar->currentMessage().toStdString();

    const auto first = two.document;
    const auto told = [&] { return bar->currentMessage().toStdString(); };
    const auto shape = shapeDrawing(refused);
    ASSERT_TRUE(shape);
    ASSERT_TRUE(first->getOperationSequence()->addOperation(shape));
    ASSERT_TRUE(waitFor([&] { return !bar->currentMessage().isEmpty(); }));
    EXPECT_EQ(told(), outOfRange);
    QDir().mkpath(QStringLiteral(ZAVREK_IMGCORE_PAINTED_UI_RENDER_DIR));
    (void)main.grab().save(QStringLiteral(ZAVREK_IMGCORE_PAINTED_UI_RENDER_DIR "/status-bar-warning.png"));

    // Its opacity dragged along: every step renders the shape again and says nothing new.
    bar->clearMessage();
    const auto opacity = std::dynamic_pointer_cast<NProcess::MDoubleParameter>(shape->getField("Opacity"));
    ASSERT_TRUE(opacity);
    for (const double value : {0.9, 0.8, 0.7, 0.6}) {
        PaintCount count(window.surface->viewport());
        opacity->setValue(value);
        EXPECT_TRUE(waitFor([&] { return count.paints > 0; })) << value;
        settleFor(100);
        EXPECT_EQ(told(), "") << value;
    }
    // A file cut short is told on its own.
    ASSERT_TRUE(first->getOperationSequence()->addOperation(shapeDrawing(cut)));
    ASSERT_TRUE(waitFor([&] { return !bar->currentMessage().isEmpty(); }));
    EXPECT_EQ(told(), cutShort);
    // So is a drawing without a path element, which makes no shape.
    const std::string circle = writeFile(home->folder() + "circle.svg", "<svg><circle r='5'/></svg>");
    bar->clearMessage();
    ASSERT_TRUE(first->getOperationSequence()->addOperation(shapeDrawing(circle)));
    ASSERT_TRUE(waitFor([&] { return !bar->currentMessage().isEmpty(); }));
    EXPECT_EQ(told(),
              "\"" + circle +
                  "\": SVG handling error : \"the drawing holds no path element to make a shape of\"");
    // So is a vector drawing refused for a number beyond the range, which draws nothing.
    const std::string drawing = writeFile(home->folder() + "drawing.svg",
                                          "<svg xmlns='http://www.w3.org/2000/svg' viewBox='0 0 10 10'>"
                                          "<path d='M 1e39 1e39 a 5 5 0 0 1 10 10 z'/></svg>");
    bar->clearMessage();
    ASSERT_TRUE(
        first->getOperationSequence()->addOperation(fileDrawing("OImageVector", "VectorFile", drawing)));
    ASSERT_TRUE(waitFor([&] { return !bar->currentMessage().isEmpty(); }));
    EXPECT_EQ(told(),
              "\"" + drawing + "\": SVG handling error : \"a coordinate is out of the range of numbers\"");
    (void)main.grab().save(
        QStringLiteral(ZAVREK_IMGCORE_PAINTED_UI_RENDER_DIR "/status-bar-vector-warning.png"));
    // And such a drawing as a rectangle's texture, which fills nothing.
    const std::string texture = writeFile(home->folder() + "texture.svg",
                                          "<svg xmlns='http://www.w3.org/2000/svg' viewBox='0 0 10 10'>"
                                          "<path d='M 1e39 1e39 a 5 5 0 0 1 10 10 z'/></svg>");
    bar->clearMessage();
    ASSERT_TRUE(first->getOperationSequence()->addOperation(texturedRectangle(texture)));
    ASSERT_TRUE(waitFor([&] { return !bar->currentMessage().isEmpty(); }));
    EXPECT_EQ(told(),
              "\"" + texture + "\": SVG handling error : \"a coordinate is out of the range of numbers\"");

    // The second document draws the refused file too: shown, it tells it for itself.
    bar->clearMessage();
    const auto second = two.composition->getAssembly(0)->getDocument(1);
    ASSERT_TRUE(second);
    ASSERT_TRUE(second->getOperationSequence()->addOperation(shapeDrawing(refused)));
    ASSERT_TRUE(window.selection->getContext()->addContextItem(second));
    ASSERT_TRUE(window.frame->updateGlobalIndex(1));
    ASSERT_TRUE(waitFor([&] { return !bar->currentMessage().isEmpty(); }));
    EXPECT_EQ(told(), outOfRange);
}

// A folder of photographs of three sizes and orientations: its image layer fills each frame, and the
// layer's outline on the canvas goes round the frame shown, not round the folder's first picture.
TEST_F(PaintedCanvasViewer, AFolderLayersOutlineGoesRoundTheFrameShown)
{
    const std::string pictures = home->folder() + "mixed/";
    fs::create_directories(pictures);
    const std::vector<QSize> sizes = {{64, 48}, {30, 60}, {80, 20}};
    ASSERT_EQ(writePictures(pictures, {"1.png", "2.png", "3.png"}, sizes).size(), 3u);
    ImageDocumentProject folder;
    ASSERT_TRUE(ImageDocumentProject::importFolder(pictures, folder));
    CanvasViewerWindow::Window window;
    ASSERT_TRUE(CanvasViewerWindow::open(folder, QSize(640, 480), window));
    std::unique_ptr<QWidget> owner(window.viewer);
    window.viewer->getWidget()->setDataObject(window.frame);
    QWidget* layer = nullptr;
    ASSERT_TRUE(waitFor([&] {
        for (QWidget* widget : window.surface->getWidgets())
            if (widget->inherits("NImage::UiDrawableImageObject"))
                layer = widget;
        const QImage* image = window.surface->getImage();
        return layer && image && image->size() == sizes[0];
    }));
    QSlider* frames = nullptr;
    for (QSlider* slider : window.viewer->findChildren<QSlider*>())
        if (slider->parent() && slider->parent()->inherits("WImageFrameSlider"))
            frames = slider;
    ASSERT_TRUE(frames);
    const auto outline = [&] {
        const QGraphicsProxyWidget* proxy = window.surface->findProxy(layer);
        return proxy ? QRectF(proxy->pos(), proxy->size()) : QRectF();
    };
    const auto described = [](const QRectF& rect) {
        return std::to_string(rect.x()) + ", " + std::to_string(rect.y()) + " " +
               std::to_string(rect.width()) + " x " + std::to_string(rect.height());
    };
    for (int i : {0, 1, 2, 1}) {
        frames->setValue(i + 1);
        ASSERT_TRUE(waitFor([&] {
            const QImage* image = window.surface->getImage();
            return image && image->size() == sizes[i];
        })) << "frame "
            << i + 1;
        settleFor(100);
        EXPECT_EQ(described(outline()), described(QRectF(QPointF(0, 0), QSizeF(sizes[i]))))
            << "frame " << i + 1;
    }

    // With the effects off the layer's preview fills the portrait frame as the layer does.
    const unsigned portrait[3] = {80, 120, 160};
    const auto shownAt = [&](QPointF scenePoint) {
        const QImage shown = window.surface->viewport()->grab().toImage();
        return shown.pixelColor(window.surface->viewportTransform().map(scenePoint).toPoint());
    };
    window.surface->getEffectsAction()->setChecked(false);
    settleFor(300);
    for (const QPointF point : {QPointF(15, 30), QPointF(3, 56), QPointF(27, 4)})
        EXPECT_TRUE(nearColour(shownAt(point), portrait))
            << point.x() << ", " << point.y() << ": " << named(shownAt(point));
    window.surface->getEffectsAction()->setChecked(true);
    settleFor(300);

    // Nudged in the portrait frame, the layer moves by pixels of that frame, kept in percent of it.
    sendMouse(layer, QEvent::MouseButtonPress, {10, 10}, {300, 300}, Qt::LeftButton, Qt::LeftButton);
    sendMouse(layer, QEvent::MouseButtonRelease, {10, 10}, {300, 300}, Qt::LeftButton, Qt::NoButton);
    ASSERT_TRUE(qobject_cast<CoreUi::UiWidget*>(layer)->isSelected());
    for (const QEvent::Type type : {QEvent::KeyPress, QEvent::KeyRelease}) {
        QKeyEvent key(type, Qt::Key_Right, Qt::NoModifier);
        QApplication::sendEvent(layer, &key);
    }
    const auto operation = qobject_cast<CoreUi::UiWidget*>(layer)->getWidget()->getDataObject();
    const auto position = InstalledImagePlugins::fieldOf<NProcess::MPositionParameter>(operation, "Position");
    ASSERT_TRUE(position);
    ASSERT_TRUE(position->getUsePercentileValue());
    EXPECT_NEAR(position->getPercentileValue().x, 100.0 * 20 / 30, 1e-6);
    EXPECT_NEAR(position->getPercentileValue().y, 50.0, 1e-6);
    settleFor(300);
    EXPECT_EQ(described(outline()), described(QRectF(5, 0, 30, 60)));
}

// A landscape and a portrait of one assembly, the selection holding the portrait's composition frame before
// the one the canvas shows, as it does for a moment while the user goes from one to the other: the
// landscape's layer, made meanwhile, keeps to its own picture's outline.
TEST_F(PaintedCanvasViewer, ALayerTakesNoSizeFromAnotherPicturesFrame)
{
    const std::vector<QSize> sizes = {{64, 48}, {30, 60}};
    const auto pictures = writePictures(home->folder(), {"Dunes.png", "Lighthouse.png"}, sizes);
    ASSERT_EQ(pictures.size(), 2u);
    ImageDocumentProject two;
    ASSERT_TRUE(ImageDocumentProject::import(pictures, two));
    CanvasViewerWindow::Window window;
    ASSERT_TRUE(CanvasViewerWindow::open(two, QSize(640, 480), window));
    std::unique_ptr<QWidget> owner(window.viewer);
    const auto documents = two.composition->getAssembly(0);
    ASSERT_TRUE(documents && documents->getDocument(1));
    const auto context = window.selection->getContext();
    const auto portrait = NModel::MCompositionFrame::Create(two.composition, 1, true);
    ASSERT_TRUE(portrait && context->removeContextItem(window.frame) && context->addContextItem(portrait) &&
                context->addContextItem(window.frame));
    window.viewer->getWidget()->setDataObject(window.frame);
    const auto layerOutline = [&] {
        for (QWidget* widget : window.surface->getWidgets())
            if (widget->inherits("NImage::UiDrawableImageObject"))
                if (QGraphicsProxyWidget* proxy = window.surface->findProxy(widget))
                    return QRectF(proxy->pos(), proxy->size());
        return QRectF();
    };
    // The portrait's editor, then the landscape's again.
    for (int i : {1, 0}) {
        ASSERT_TRUE(context->addContextItem(documents->getDocument(uint64_t(i))));
        (void)window.viewer->update_slot(window.frame);
        settleFor(300);
    }
    ASSERT_TRUE(waitFor([&] {
        const QImage* image = window.surface->getImage();
        return image && image->size() == sizes[0] && !layerOutline().isEmpty();
    }));
    EXPECT_EQ(layerOutline(), QRectF(QPointF(0, 0), QSizeF(sizes[0])));
}

// A folder clip whose first picture is damaged: its tile in the sequence strip and its entry in the media
// list show the first frame whose picture can be read, not an empty one.
TEST_F(PaintedCanvasViewer, AFolderClipWhoseFirstPictureIsDamagedShowsTheFirstThatCanBeReadInItsThumbnails)
{
    const std::string pictures = home->folder() + "clip/";
    fs::create_directories(pictures);
    const auto written = writePictures(pictures, {"1.png", "2.png", "3.png"}, {{64, 48}, {64, 48}, {64, 48}});
    ASSERT_EQ(written.size(), 3u);
    // The first keeps its signature, every byte after it turned.
    std::string damaged;
    {
        std::ifstream in(written[0], std::ios::binary);
        damaged.assign(std::istreambuf_iterator<char>(in), {});
    }
    for (std::size_t i = 8; i < damaged.size(); ++i)
        damaged[i] = static_cast<char>(~damaged[i]);
    writeFile(written[0], damaged);
    ImageDocumentProject clip;
    ASSERT_TRUE(ImageDocumentProject::importFolder(pictures, clip));
    const auto media = layerMedium(clip.document);
    ASSERT_TRUE(media && media->getType()->getNameValue() == "MImageDirMedia");

    // The second picture's plain colour, as writePictures gives it.
    const QColor second(80, 120, 160);
    const std::pair<ThumbnailView, NReflection::MObject::Shared> cases[] = {{kStripTile, clip.document},
                                                                            {kMediaRow, media}};
    for (const auto& [view, shown] : cases) {
        SCOPED_TRACE(view.name);
        const QImage image =
            renderedThumbnail(clip.model, shown, view, QStringLiteral("damaged-clip-") + view.name);
        ASSERT_FALSE(image.isNull());
        const QColor centre = image.pixelColor(image.width() / 2, image.height() / 2);
        EXPECT_EQ(centre, second) << centre.name().toStdString() << " alpha " << centre.alpha();
    }
}

// Pictures a pixel thin, standing and lying, imported: their tiles in the sequence strip and their entries
// in the media list show them thin, the whole length of the box a pixel or two across, and nothing paints
// on an empty picture on the way.
TEST_F(PaintedCanvasViewer, PicturesAPixelThinShowThinInTheStripAndTheMediaList)
{
    ZavrekTest::MessageLog warnings(QStringLiteral("QPainter"));
    const std::string folder = home->folder() + "thin/";
    fs::create_directories(folder);
    const auto pictures = writePictures(folder, {"standing.png", "lying.png"}, {{1, 4000}, {4000, 2}});
    ASSERT_EQ(pictures.size(), 2u);
    ImageDocumentProject thin;
    ASSERT_TRUE(ImageDocumentProject::import(pictures, thin));
    const auto assembly = thin.composition->getAssembly(0);
    ASSERT_TRUE(assembly && assembly->getDocumentCount() == 2);
    for (uint64_t i = 0; i < 2; ++i) {
        const auto document = assembly->getDocument(i);
        const auto media = layerMedium(document);
        ASSERT_TRUE(media);
        const bool standing = i == 0;
        // The strip fits a picture into its tile; the media list crops the overhang of a picture's square.
        const std::pair<ThumbnailView, NReflection::MObject::Shared> cases[] = {{kStripTile, document},
                                                                                {kMediaRow, media}};
        for (const auto& [view, shown] : cases) {
            const QString name = QStringLiteral("thin-%1-%2").arg(view.name, standing ? "standing" : "lying");
            SCOPED_TRACE(name.toStdString());
            const QImage image = renderedThumbnail(thin.model, shown, view, name);
            ASSERT_FALSE(image.isNull());
            const int across = standing ? image.width() : image.height();
            const int along = standing ? image.height() : image.width();
            EXPECT_LE(across, 2) << image.width() << " x " << image.height();
            EXPECT_EQ(along, standing ? view.height : view.width) << image.width() << " x " << image.height();
        }
    }
    EXPECT_TRUE(warnings.lines().isEmpty()) << warnings.lines().join("\n").toStdString();
}

namespace {

// Mid tones rising across the picture, and dark specks a pixel wide, which a picture at a fraction of the
// size averages away: the darkest sample of the whole frame is 0 at full size alone. Nothing comes near
// white, where a brightening would clip the specks' neighbours at full size and not their mean.
unsigned specks(unsigned x, unsigned y, unsigned c)
{
    if ((x * 7 + y * 13) % 61 == 0)
        return 0;
    return 60u + x / 25 + 10 * c + (y / 40) % 5;
}

// The frame at the scale, whole as an export composes it (no kept pictures or figures), or a part of it.
NMedia::MImage::Shared exported(const NModel::MCompositionFrame::Shared& frame, float scale,
                                const NCore::PixelRect& part = NCore::PixelRect())
{
    return ImageOperationTest::composedFrame(frame->createSnapshot(), scale, part);
}

// The mean of the colour samples of a part of the frame's picture (the whole of it for an empty part).
double meanOf(const NMedia::MImage& image, QRect part = QRect())
{
    const auto& pixels = *static_cast<const NMedia::ToolkitImage*>(image.getImage());
    if (part.isEmpty())
        part = QRect(0, 0, pixels.width(), pixels.height());
    double sum = 0.0;
    for (int c = 0; c < 3; ++c)
        for (int y = part.top(); y <= part.bottom(); ++y)
            for (int x = part.left(); x <= part.right(); ++x)
                sum += pixels(x, y, 0, c);
    return sum / (3.0 * double(part.width()) * double(part.height()));
}

double meanOf(const QImage& image)
{
    double sum = 0.0;
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x) {
            const QRgb rgb = image.pixel(x, y);
            sum += qRed(rgb) + qGreen(rgb) + qBlue(rgb);
        }
    return sum / (3.0 * double(image.width()) * double(image.height()));
}

// The largest difference of the shown picture's samples from the frame's at full size, where the picture
// lies at the corner in it.
int largestDifference(const QImage& shown, const NMedia::MImage& frame, QPoint corner)
{
    const auto& pixels = *static_cast<const NMedia::ToolkitImage*>(frame.getImage());
    int largest = 0;
    for (int y = 0; y < shown.height(); ++y)
        for (int x = 0; x < shown.width(); ++x) {
            const QRgb rgb = shown.pixel(x, y);
            const int seen[3] = {qRed(rgb), qGreen(rgb), qBlue(rgb)};
            for (int c = 0; c < 3; ++c) {
                const float sample = pixels(corner.x() + x, corner.y() + y, 0, c);
                largest =
                    std::max(largest, std::abs(seen[c] - int(std::lround(std::clamp(sample, 0.0f, 255.0f)))));
            }
        }
    return largest;
}

struct SpeckledStack
{
    ImageDocumentProject project;
    NProcess::MOperation::Shared brightness;
    NProcess::MOperation::Shared blur;
    CanvasViewerWindow::Window window;
    std::unique_ptr<QWidget> owner;

    // The whole frame at Zoom Fit in the window of 960 x 640 is on the canvas.
    bool showsFit() const
    {
        const QImage* image = window.surface->getImage();
        return image && image->size() == QSize(1200, 800);
    }
};

// The specks' picture of 3000 x 2000 under Brightness and a Blur at its default amount, which stretches its
// result back to the range of the picture before it, in a canvas window of the size.
::testing::AssertionResult speckledStack(const std::string& folder, const QSize& view, SpeckledStack& stack)
{
    const std::string picture = folder + "Specks.png";
    if (!fs::exists(picture) && !ZavrekTest::writePng(picture, 3000, 2000, 3, specks))
        return ::testing::AssertionFailure() << "no picture";
    if (auto imported = ImageDocumentProject::import(picture, stack.project); !imported)
        return imported;
    stack.brightness =
        NProcess::MOperation::Cast(MObjectFactory::Singleton()->createObject("OImageBrightness"));
    stack.blur = NProcess::MOperation::Cast(MObjectFactory::Singleton()->createObject("OImageBlur"));
    if (!stack.brightness || !stack.blur || !stack.project.document->addOperation(stack.brightness) ||
        !stack.project.document->addOperation(stack.blur))
        return ::testing::AssertionFailure() << "no stack";
    if (auto opened = CanvasViewerWindow::open(stack.project, view, stack.window); !opened)
        return opened;
    stack.owner.reset(stack.window.viewer);
    stack.window.viewer->getWidget()->setDataObject(stack.window.frame);
    return ::testing::AssertionSuccess();
}

} // namespace

// At Zoom Fit the canvas shows the frame at 40 %, at whose size the specks are gone and the Blur's stretch
// back to the picture's range stretches less than at full size: while a value changes the picture takes
// its own range, and once the view has rested it is made of the range of the frame at full size, the tones
// of the export.
TEST_F(PaintedCanvasViewer, TheFitPreviewHasTheTonesOfTheExportOnceTheViewRests)
{
    SpeckledStack stack;
    ASSERT_TRUE(speckledStack(home->folder(), QSize(960, 640), stack));
    const CanvasViewerWindow::Window& window = stack.window;
    const auto picture = [&] { return stack.showsFit(); };
    ASSERT_TRUE(waitFor(picture));
    for (const double brightness : {0.0, 12.0}) {
        SCOPED_TRACE("Brightness " + std::to_string(brightness));
        if (brightness != 0.0) {
            const QImage before = *window.surface->getImage();
            ASSERT_TRUE(stack.project.setReal(window.frame, stack.brightness, "Brightness", brightness));
            ASSERT_TRUE(waitFor([&] { return picture() && *window.surface->getImage() != before; }));
        }
        const auto full = exported(window.frame, 1.0f);
        const auto small = exported(window.frame, 0.4f);
        ASSERT_TRUE(full && small);
        // What the picture's own range gives, which the view must not keep.
        EXPECT_GT(std::fabs(meanOf(*small) - meanOf(*full)), 4.0);
        // The view rests: the picture of the figures at full size follows (soon after; a slow build takes
        // its time), and stays.
        const auto exportsTones = [&] {
            return picture() && std::fabs(meanOf(*window.surface->getImage()) - meanOf(*full)) <= 2.0;
        };
        EXPECT_TRUE(waitFor(exportsTones))
            << "the view shows a mean of " << meanOf(*window.surface->getImage()) << ", the export "
            << meanOf(*full);
        settleFor(500);
        EXPECT_TRUE(exportsTones());
    }
}

namespace {

// Notes the end of the progress of the run it is told of.
class ExportEnd : public NProcess::MProgressMonitor
{
    ZAVREK_CLASS(ExportEnd, NProcess::MProgressMonitor, ZAVREK_NO_FIELDS)

public:
    std::atomic<bool> ended{false};
    void emitProgressCompleted(const std::shared_ptr<NProcess::MProgressIndicator>&) override
    {
        ended = true;
    }
    void emitProgressAborted(const std::shared_ptr<NProcess::MProgressIndicator>&) override { ended = true; }
};

} // namespace

ZAVREK_DEFINE_CLASS(ExportEnd, "MProgressMonitor", ZAVREK_NO_FIELDS)

namespace {

// Starts the export of the project's composition into the folder as its dialog starts it (the format's
// extension, the bit depth's index), the end of its progress told to `end`.
::testing::AssertionResult startExport(const ImageDocumentProject& project, const std::string& folder,
                                       const char* format, int depth, const std::shared_ptr<ExportEnd>& end)
{
    fs::create_directories(folder);
    const auto exporter = NProcess::CProcessComposition::Cast(MObjectFactory::Singleton()->createCommand(
        project.composition, "CSaveCompositionFrames", project.model));
    if (!exporter)
        return ::testing::AssertionFailure() << "no export command";
    InstalledImagePlugins::fieldOf<NProcess::MDirectoryParameter>(exporter, "OutputDir")->setValue(folder);
    InstalledImagePlugins::fieldOf<NProcess::MStringChoiceParameter>(exporter, "OutputFormat")
        ->setValue(format);
    InstalledImagePlugins::fieldOf<NProcess::MStringChoiceParameter>(exporter, "BitDepth")
        ->setCurrentIndex(uint64_t(depth));
    InstalledImagePlugins::fieldOf<NProcess::MBooleanParameter>(exporter, "Overwrite")->setValue(true);
    const auto run = NProcess::MTask::Create(exporter);
    const auto indicator = NProcess::MProgressIndicator::Create();
    indicator->addProgressMonitor(end);
    run->setProgressIndicator(indicator);
    if (!exporter->validate(run) || !exporter->execute(run))
        return ::testing::AssertionFailure() << "the export did not start";
    return ::testing::AssertionSuccess();
}

// Runs the event loop until the export has ended, the step taken at each turn; false after a minute.
bool untilExportEnds(const ExportEnd& end, const std::function<void()>& step = {})
{
    const auto started = std::chrono::steady_clock::now();
    while (!end.ended.load() && std::chrono::steady_clock::now() - started < std::chrono::seconds(60)) {
        settleFor(5);
        if (step)
            step();
    }
    return end.ended.load();
}

// The bytes of the one file in the folder.
std::string onlyFileIn(const std::string& folder)
{
    std::vector<fs::path> files;
    for (const auto& entry : fs::directory_iterator(folder))
        files.push_back(entry.path());
    if (files.size() != 1)
        return std::string();
    std::ifstream in(files.front(), std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

} // namespace

// A value changed as an export starts: the view rests while the export composes the frame at full size and
// writes it (a 16-bit PNG, long enough for the view to rest), and the picture of the figures at full size
// waits for the export's end, so that the frame is not decoded and composed at full size twice at once. It
// follows then.
TEST_F(PaintedCanvasViewer, TheFitPreviewsRenderAtFullSizeWaitsForAnExportUnderWay)
{
    SpeckledStack stack;
    ASSERT_TRUE(speckledStack(home->folder(), QSize(960, 640), stack));
    const CanvasViewerWindow::Window& window = stack.window;
    const auto picture = [&] { return stack.showsFit(); };
    ASSERT_TRUE(waitFor(picture));
    const QImage rested = *window.surface->getImage();
    settleFor(1500);

    const std::string folder = home->folder() + "export-under-way/";
    const auto end = ExportEnd::Create();
    ASSERT_TRUE(startExport(stack.project, folder, ".png", 1, end));
    ASSERT_TRUE(stack.project.setReal(window.frame, stack.brightness, "Brightness", 12.0));

    // The pictures shown while the export runs, by their means.
    std::vector<double> shown;
    ASSERT_TRUE(untilExportEnds(*end, [&] {
        if (picture() && *window.surface->getImage() != rested &&
            (shown.empty() || meanOf(*window.surface->getImage()) != shown.back()))
            shown.push_back(meanOf(*window.surface->getImage()));
    }));
    const auto full = exported(window.frame, 1.0f);
    ASSERT_TRUE(full);
    const auto exportsTones = [&](double mean) { return std::fabs(mean - meanOf(*full)) <= 2.0; };
    ASSERT_FALSE(shown.empty()) << "the change showed at the picture's own figures meanwhile";
    EXPECT_FALSE(exportsTones(shown.front()));
    EXPECT_EQ(std::count_if(shown.begin(), shown.end(), exportsTones), 0)
        << "the canvas rendered the frame at full size beside the export";

    // The export has ended: the picture of the figures at full size follows.
    EXPECT_TRUE(waitFor([&] { return picture() && exportsTones(meanOf(*window.surface->getImage())); }))
        << "the view shows a mean of " << meanOf(*window.surface->getImage()) << ", the export "
        << meanOf(*full);
    fs::remove_all(folder);
}

// A picture whose file is read only whole (a PNG) is on the canvas at a reduced size, its frame at its own
// size kept among its levels (in its file's samples), and the canvas cut smaller, so that the export lays
// the picture into its frame: an export started then composes the frame from the picture kept instead of
// decoding the file a second time, and writes the same file as from a decode of its own. So both where the
// layer scales the picture into the canvas and where it keeps it at its own size, cut by the canvas as a
// crop cuts it (the samples then laid straight into the frame).
TEST_F(PaintedCanvasViewer, AnExportComposesThePictureTheCanvasReadWholeWithoutDecodingItAgain)
{
    for (const bool ownSize : {false, true}) {
        const std::string name = ownSize ? "own size" : "scaled";
        const std::string picture = home->folder() + (ownSize ? "Cropped.png" : "Handed.png");
        // Shown at less than half its size, the picture is held in its file's samples.
        const int w = ownSize ? 3200 : 1600;
        const int h = ownSize ? 2400 : 1200;
        ASSERT_TRUE(ZavrekTest::writePng(picture, w, h, 3, specks));
        ImageDocumentProject photo;
        ASSERT_TRUE(ImageDocumentProject::import(picture, photo));
        CanvasViewerWindow::Window window;
        ASSERT_TRUE(CanvasViewerWindow::open(photo, QSize(640, 480), window));
        std::unique_ptr<QWidget> owner(window.viewer);
        ASSERT_TRUE(photo.setCanvasSize(window.frame, w - 200, h - 200));
        if (ownSize) {
            const auto layer = photo.document->getOperationSequence()->getOperation(0);
            const auto size = InstalledImagePlugins::fieldOf<NProcess::MSizeParameter>(layer, "Size");
            const auto position =
                InstalledImagePlugins::fieldOf<NProcess::MPositionParameter>(layer, "Position");
            ASSERT_TRUE(size && position);
            auto* transactions = MTransactionManager::Singleton().get();
            ASSERT_TRUE(transactions->beginTransaction(photo.model, 4713));
            size->setPercentileValue({100.0 * w / (w - 200), 100.0 * h / (h - 200)});
            position->setPercentileValue(
                {100.0 * (w / 2 - 100) / (w - 200), 100.0 * (h / 2 - 100) / (h - 200)});
            ASSERT_TRUE(transactions->endTransaction(photo.model, 4713));
        }
        // With nothing kept the export decodes the file itself.
        const uint64_t limit = NMedia::FrameBudget::getMemoryLimit();
        NMedia::FrameBudget::setMemoryLimit(0);
        const std::string decoding = home->folder() + "handed-decoding/";
        const auto first = ExportEnd::Create();
        ASSERT_TRUE(startExport(photo, decoding, ".tif", 1, first)) << name;
        ASSERT_TRUE(untilExportEnds(*first)) << name;
        NMedia::FrameBudget::setMemoryLimit(limit);

        window.viewer->getWidget()->setDataObject(window.frame);
        const float r = window.surface->getResolutionFactorFor(w - 200, h - 200);
        ASSERT_LT(r, 1.0f);
        ASSERT_TRUE(waitFor([&] {
            const QImage* image = window.surface->getImage();
            return image && image->width() < w - 200 && image->width() >= int((w - 200) * r) - 16;
        })) << name
            << ": the canvas shows no picture at " << r;
        const auto before = NMedia::DecodedImage::tally();
        const std::string handed = home->folder() + "handed-kept/";
        const auto second = ExportEnd::Create();
        ASSERT_TRUE(startExport(photo, handed, ".tif", 1, second)) << name;
        ASSERT_TRUE(untilExportEnds(*second)) << name;
        EXPECT_EQ(NMedia::DecodedImage::tally().pictures - before.pictures, 0u)
            << name << ": the file was decoded again";
        const std::string written = onlyFileIn(handed);
        EXPECT_FALSE(written.empty()) << name;
        EXPECT_TRUE(written == onlyFileIn(decoding)) << name << ": the files differ";
        fs::remove_all(decoding);
        fs::remove_all(handed);
    }
}

// At Original Size under Auto the canvas renders the part it shows at full size, and the part cannot read
// the range of the whole frame that the Blur stretches back to: while a value changes it takes the range of
// the frame at the picture's resolution, and once the view has rested the part shows the pixels of the
// export there.
TEST_F(PaintedCanvasViewer, AtOriginalSizeAPartUnderABlurShowsTheExportsPixelsOnceTheViewRests)
{
    SpeckledStack stack;
    ASSERT_TRUE(speckledStack(home->folder(), QSize(640, 480), stack));
    const CanvasViewerWindow::Window& window = stack.window;
    ASSERT_TRUE(waitFor([&] { return window.surface->getImage() != nullptr; }));
    window.surface->zoomActual();
    const auto detail = [&](QRectF* place = nullptr) {
        float scale = 0.0f;
        const QImage* shown = window.surface->getNewestDetail(place, &scale);
        return scale == 1.0f ? shown : nullptr;
    };
    ASSERT_TRUE(waitFor([&] { return detail() != nullptr; }));
    const QImage before = *detail();
    ASSERT_TRUE(stack.project.setReal(window.frame, stack.brightness, "Brightness", -15.0));
    ASSERT_TRUE(waitFor([&] { return detail() && *detail() != before; }));
    QRectF place;
    const QImage changing = *detail(&place);
    const float r = window.surface->getResolutionFactor();
    const QPoint corner(qRound(place.x() / r), qRound(place.y() / r));
    const auto full = exported(window.frame, 1.0f);
    ASSERT_TRUE(full);
    const int whileChanging = largestDifference(changing, *full, corner);
    std::printf("the part while the value changes differs from the export's by %d levels at most\n",
                whileChanging);
    // The view rests: the part of the figures at full size follows, and stays.
    const auto exportsPixels = [&] {
        QRectF restedPlace;
        const QImage* shown = detail(&restedPlace);
        return shown &&
               largestDifference(*shown, *full,
                                 QPoint(qRound(restedPlace.x() / r), qRound(restedPlace.y() / r))) <= 1;
    };
    EXPECT_TRUE(waitFor(exportsPixels));
    settleFor(500);
    EXPECT_TRUE(exportsPixels());
    ASSERT_TRUE(detail());
    const QImage rested = *detail();
    QDir().mkpath(QStringLiteral(ZAVREK_IMGCORE_PAINTED_UI_RENDER_DIR));
    (void)changing.save(QStringLiteral(ZAVREK_IMGCORE_PAINTED_UI_RENDER_DIR "/part-while-changing.png"));
    (void)rested.save(QStringLiteral(ZAVREK_IMGCORE_PAINTED_UI_RENDER_DIR "/part-rested.png"));
}

// Painted objects and filters draw a part of the frame as they draw the whole frame there: text standing and
// turned, a shape, borders and masks laid over a photograph, composed whole and in parts (at the frame's
// corners and edges, a pixel thin, and at random places, seeded) at full size and at 45 %, at 1, 2 and 8
// threads, each part against the whole frame cut to it, to the effects' tolerance. Each of them draws the
// part alone: a run of a part asks only the part of them.
TEST_F(PaintedCanvasViewer, PaintedObjectsDrawAPartAsTheyDrawTheWholeFrameThere)
{
    const std::string picture = home->folder() + "Harbour wall.png";
    if (!fs::exists(picture)) {
        ASSERT_TRUE(ZavrekTest::writePng(picture, 600, 400, 3, [](unsigned x, unsigned y, unsigned c) {
            return (x * 3 + y * 5 + c * 70 + (x / 9) * (y / 7)) % 256;
        }));
    }
    ImageDocumentProject quay;
    ASSERT_TRUE(ImageDocumentProject::import(picture, quay));
    const auto frame = NModel::MCompositionFrame::Create(quay.composition, 0, true);
    ASSERT_TRUE(frame);
    struct Layer
    {
        const char* type;
        double rotate;
        const char* words;
    };
    const Layer layers[] = {{"OImageText", 0.0, "<p style=\"font-size:40pt\">TARNE <i>Wf gy</i></p>"},
                            {"OImageText", 33.0, "Quay"},
                            {"OImageStar", 20.0, nullptr},
                            {"OImageRectBorder", 0.0, nullptr},
                            {"OImageEllipseBorder", 0.0, nullptr},
                            {"OImageEllipseMask", 0.0, nullptr}};
    std::vector<NProcess::MOperation::Shared> stack;
    for (const Layer& layer : layers) {
        const auto operation =
            NProcess::MOperation::Cast(MObjectFactory::Singleton()->createObject(layer.type));
        ASSERT_TRUE(operation) << layer.type;
        if (const auto rotate =
                InstalledImagePlugins::fieldOf<NProcess::MDoubleParameter>(operation, "Rotate"))
            rotate->setValue(layer.rotate);
        if (layer.words)
            InstalledImagePlugins::fieldOf<NProcess::MTextParameter>(operation, "Text")
                ->setValue(layer.words);
        ASSERT_TRUE(quay.document->addOperation(operation));
        stack.push_back(operation);
    }
    constexpr unsigned seed = 20240703;
    std::mt19937 random(seed);
    for (const float scale : {1.0f, 0.45f}) {
        const auto whole = exported(frame, scale);
        ASSERT_TRUE(whole && whole->getImage());
        const int width = int(whole->getWidth());
        const int height = int(whole->getHeight());
        std::vector<NCore::PixelRect> parts = {{0, 0, 50, 40},
                                               {width - 61, height - 37, 61, 37},
                                               {width / 2, 0, 1, height},
                                               {0, height / 3, width, 1}};
        for (int i = 0; i < 4; ++i) {
            const int w = std::uniform_int_distribution<int>(1, width / 2)(random);
            const int h = std::uniform_int_distribution<int>(1, height / 2)(random);
            parts.push_back({std::uniform_int_distribution<int>(0, width - w)(random),
                             std::uniform_int_distribution<int>(0, height - h)(random), w, h});
        }
        for (const int threads : {1, 2, 8}) {
            const NCore::BandSchedule::Override schedule({nullptr, threads, 0});
            for (const NCore::PixelRect& part : parts) {
                SCOPED_TRACE("part " + std::to_string(part.x) + ", " + std::to_string(part.y) + ", " +
                             std::to_string(part.width) + " x " + std::to_string(part.height) + " at " +
                             std::to_string(scale) + " and " + std::to_string(threads) +
                             " threads, the parts seeded " + std::to_string(seed));
                const auto made = exported(frame, scale, part);
                ASSERT_TRUE(made && made->getImage());
                ASSERT_EQ(made->getFramePlace(), part);
                const auto& a = *static_cast<const NMedia::ToolkitImage*>(made->getImage());
                const auto& b = *static_cast<const NMedia::ToolkitImage*>(whole->getImage());
                ASSERT_EQ(a.spectrum(), b.spectrum());
                float largest = 0.0f;
                cimg_forXYC(a, x, y, c) largest =
                    std::max(largest, std::fabs(a(x, y, 0, c) - b(int(part.x) + x, int(part.y) + y, 0, c)));
                EXPECT_LE(largest, 255.0f * 1e-4f);
            }
        }
        // Each asks of the frame only what a part needs.
        const auto snapshot = frame->createSnapshot();
        auto task = NProcess::OComposeCompositionFrame::createTask(snapshot, true, nullptr);
        (void)task->getOperationContext()->setFrameScaleValue(scale);
        const auto sequence = snapshot->getDocumentFrames()->getItem(0)->getOperationSequence();
        const NCore::PixelRect frameRect{0, 0, width, height};
        const NCore::PixelRect part{width / 3, height / 3, 20, 20};
        const auto plan = sequence->regionPlan(task, nullptr, part, frameRect);
        EXPECT_NE(plan.front(), frameRect) << "a painted object needs the whole frame";
    }
}
