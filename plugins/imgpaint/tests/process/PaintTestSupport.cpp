/*
 * Supplies the machinery the paint tests stand on. Before the tests run, a global environment
 * brings up a Qt application without a screen. Tasks are built here for one operation and one
 * picture, and a test either executes such a task directly or passes it to runOnEngine, which
 * feeds it to a worker thread through a queue holding a single task. The remaining helpers place
 * objects, paint reference images with Qt, read and compare pixels, and write drawings into a
 * scratch folder shared by the whole run.
 */
#include "PaintTestSupport.h"

#include "ScratchFolder.h"

#include "ImagePaint/MSolidBrush.h"
#include "Process/MProcess.h"
#include "Process/MTaskProcessor.h"
#include "Reflection/ClassDefinition.h"

#include <QGuiApplication>
#include <QPainter>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <memory>
#include <mutex>
#include <thread>
#include <utility>

namespace PaintTest {

namespace {

// Text is laid out with the fonts of a Qt application, as in the program; the tests have no screen.
class QtApplicationEnvironment : public ::testing::Environment
{
public:
    void SetUp() override
    {
        // Qt allows one application object per process, so one that already exists is used and
        // stays with its owner.
        if (QCoreApplication::instance())
            return;
        // Qt reads the platform when the application is constructed, so this has to come first. A
        // value set from outside wins.
        if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
            qputenv("QT_QPA_PLATFORM", "offscreen");
        application = std::make_unique<QGuiApplication>(argc, argv);
    }
    void TearDown() override { application.reset(); }

private:
    // QGuiApplication keeps references to argc and argv, which must live as long as it does. Hence
    // they are members, declared before the application so that they are destroyed after it.
    int argc = 1;
    char name[16] = "paint-tests";
    char* argv[2] = {name, nullptr};
    std::unique_ptr<QGuiApplication> application;
};

// Initialising this constant registers the environment before main starts the tests. GoogleTest
// takes ownership of the object, so it is not deleted here.
const auto* const kQtApplication = ::testing::AddGlobalTestEnvironment(new QtApplicationEnvironment);

// Hands its one task to the engine's worker.
class EngineQueue : public NProcess::MProcess
{
    ZAVREK_CLASS(EngineQueue, NProcess::MProcess, ZAVREK_NO_FIELDS)

public:
    TaskShared waiting;
    TaskShared nextTask() override
    {
        std::lock_guard<std::mutex> lock(getMutex());
        // Takes the task and leaves null in one step under the lock, so it is handed out once and
        // later calls get null.
        return std::exchange(waiting, nullptr);
    }
    // True once the task has been taken, which does not mean it has finished; runOnEngine
    // therefore also asks the worker whether it is processing.
    bool drained()
    {
        std::lock_guard<std::mutex> lock(getMutex());
        return !waiting;
    }
};

ZAVREK_DEFINE_CLASS(EngineQueue, "MProcess", ZAVREK_NO_FIELDS)

} // namespace

std::vector<float> at(const MImage::Shared& image, int x, int y)
{
    const auto& pixels = pixelsOf(image);
    std::vector<float> values;
    for (int c = 0; c < pixels.spectrum(); ++c)
        values.push_back(pixels(x, y, 0, c));
    return values;
}

void runOnEngine(const NProcess::MTask::Shared& task)
{
    auto queue = EngineQueue::Create();
    // Set before the worker is attached and started, so no other thread can see the queue yet and
    // no lock is needed.
    queue->waiting = task;
    auto worker = NProcess::MTaskProcessor::Create();
    EXPECT_TRUE(worker->tryReserve());
    worker->attach(queue);
    EXPECT_TRUE(worker->startThread());
    EXPECT_TRUE(worker->postStart());
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(60);
    // The queue is asked first: while the task still waits there, an idle worker does not count as
    // done. When the deadline passes the loop just ends, and the worker is told to terminate
    // either way.
    while ((!queue->drained() || worker->getIsProcessing()) && std::chrono::steady_clock::now() < deadline)
        std::this_thread::sleep_for(std::chrono::milliseconds(2));
    worker->postTerminate();
    EXPECT_TRUE(worker->joinThread(20000));
}

NProcess::MOperationTask::Shared paintTask(const NProcess::MOperation::Shared& operation,
                                           const MImage::Shared& image, float scale, uint64_t pass)
{
    ImageOperationTest::TaskSettings settings;
    settings.frameScale = scale;
    settings.pass = pass;
    return ImageOperationTest::operationTask(operation, image, settings);
}

void place(NImage::MImageObject& object, double x, double y, double w, double h)
{
    object.getPosition()->setUsePercentileValue(false);
    object.getPosition()->setAbsoluteValue(NCore::Point2D{x, y});
    object.getSize()->setUsePercentileValue(false);
    object.getSize()->setAbsoluteValue(NCore::Point2D{w, h});
}

QImage paintShape(int width, int height, const QBrush& brush, const QPen& pen, Shape shape, int margin,
                  const QColor& background)
{
    QImage image(width, height, QImage::Format_ARGB32);
    image.fill(background);
    QPainter painter(&image);
    painter.translate(margin, margin);
    painter.setBrush(brush);
    painter.setPen(pen);
    // The painter is already moved by the margin, so the box starts at 0. A 60-pixel width with a
    // margin of 10 gives a box 40 wide, leaving 10 free on each side.
    const QRectF box(0, 0, width - 2 * margin, height - 2 * margin);
    if (shape == Shape::Rectangle)
        painter.drawRect(box);
    else
        painter.drawEllipse(box);
    // Ends the painting before the image is handed back, while the painter still exists.
    painter.end();
    return image;
}

::testing::AssertionResult pixelIs(const QImage& image, int x, int y, const QColor& expected, int tolerance)
{
    const QColor actual = image.pixelColor(x, y);
    // Pairs of actual and expected values; a difference equal to the tolerance still passes.
    const int channels[4][2] = {{actual.red(), expected.red()},
                                {actual.green(), expected.green()},
                                {actual.blue(), expected.blue()},
                                {actual.alpha(), expected.alpha()}};
    for (const auto& channel : channels)
        if (std::abs(channel[0] - channel[1]) > tolerance)
            return ::testing::AssertionFailure()
                   << "pixel (" << x << ", " << y << ") is " << actual.red() << "," << actual.green() << ","
                   << actual.blue() << "," << actual.alpha() << ", not " << expected.red() << ","
                   << expected.green() << "," << expected.blue() << "," << expected.alpha();
    return ::testing::AssertionSuccess();
}

void solidFill(const std::shared_ptr<NProcess::MObjectChoiceParameter>& choice, const NCore::RGBColor& colour,
               double opacity)
{
    // The choice must be switched before its value is read, as the cast below expects the brush at
    // index 1 to be the solid one.
    choice->setCurrentIndex(1);
    const auto brush = std::dynamic_pointer_cast<NImage::MSolidBrush>(choice->getValue(nullptr));
    // A failed ASSERT leaves this function alone, so the calling test goes on; it also requires
    // the function to return void.
    ASSERT_TRUE(brush);
    brush->getColor()->setValue(colour);
    brush->getOpacity()->setValue(opacity);
}

float premultipliedAt(const ToolkitImage& pixels, int x, int y, int c)
{
    // Only four channels count as having alpha. A red of 200 with alpha 51 gives 200 * 0.2 = 40;
    // with three channels the sample comes back unchanged, and asking for c 3 gives 255.
    const float alpha = pixels.spectrum() == 4 ? pixels(x, y, 0, 3) / 255.0f : 1.0f;
    return c == 3 ? alpha * 255.0f : pixels(x, y, 0, c) * alpha;
}

float drawnValue(const QColor& colour, int channels, int c)
{
    // An even count, 2 or 4, means the last channel is alpha, and an opaque colour leaves it at
    // 255. Grey buffers fall through to the mean: pure red gives 85.
    if (c == channels - 1 && channels % 2 == 0)
        return 255.0f;
    if (channels < 3)
        return static_cast<float>(colour.red() + colour.green() + colour.blue()) / 3.0f;
    return static_cast<float>(c == 0 ? colour.red() : c == 1 ? colour.green() : colour.blue());
}

std::string scratchPath(const std::string& name)
{
    // Created by the first call and shared by later ones, so names must differ between tests that
    // should not overwrite each other's files.
    static const auto folder = std::make_unique<ZavrekTest::ScratchFolder>();
    return folder->path() + "/" + name;
}

bool writeText(const std::string& path, const std::string& text)
{
    // Binary mode keeps line ends exactly as given on every platform.
    std::ofstream file(path, std::ios::binary);
    file << text;
    return static_cast<bool>(file);
}

std::string drawingOfAPictureBesideIt()
{
    const std::string folder = scratchPath("beside");
    std::filesystem::create_directories(folder);
    QImage red(8, 8, QImage::Format_ARGB32);
    red.fill(Qt::red);
    EXPECT_TRUE(red.save(QString::fromStdString(folder + "/red.png")));
    const std::string drawing = folder + "/framed.svg";
    // The picture is named by a relative path, so it is found only by a reader that resolves it
    // against the drawing's own folder. The check below makes sure the working folder cannot stand
    // in for it.
    EXPECT_TRUE(writeText(drawing, "<svg xmlns='http://www.w3.org/2000/svg' "
                                   "xmlns:xlink='http://www.w3.org/1999/xlink' viewBox='0 0 8 8'>"
                                   "<image width='8' height='8' xlink:href='red.png'/></svg>"));
    EXPECT_NE(std::filesystem::current_path(), std::filesystem::path(folder));
    return drawing;
}

std::string zigzagPathData(int lines)
{
    std::string data = "M0 0";
    // Odd points lie at 99 and even ones at 0: three lines give "M0 0 L1 99 L2 0 L3 99". The path
    // has one point more than it has lines, and zero lines leave the bare starting point.
    for (int i = 1; i <= lines; ++i)
        data += " L" + std::to_string(i) + (i % 2 ? " 99" : " 0");
    return data;
}

} // namespace PaintTest
