// The canvas's latency as the program has it: the image core, effects and paint plug-ins installed and
// loaded as the program loads them (the paint plug-in's image layer draws the picture), a photograph of
// 6000 x 4000 pixels (the benchmarks' photographic scene with a sensor's grain, as a JPEG) imported into a
// project, shown by the canvas viewer widget (its frame renderer, at automatic resolution: 1200 x 800) in a
// 1920 x 1080 window on Qt's offscreen platform.
//
// Each row times 50 changes from the moment the parameter changes to the end of the viewport's paint that
// shows the new picture (the first paint whose picture differs from the one shown before), with the median
// and the worst: Brightness, Exposure, Curves, Gaussian blur (sigma 1 to 5 render pixels), the canvas size
// (its height, which keeps the render scale, and its width, which changes it), the resolution choice (Auto
// and 25 % in turn), the last and the first effect of a stack of ten, and the first of seven operations
// (effects and painted objects) at Zoom Fit under Auto and under "Full (100%)"; and at Original Size, where
// the canvas renders the part its view shows at full size, Brightness and a pan by a screen width (beside
// libvips on that part of the full decoded photograph). Beside each, libvips does the same arithmetic through
// its C API in this process, on one thread and on all threads, on the same render-size picture (the canvas's
// picture before any effect, in floats: the picture the effects start from), computed into memory, median and
// worst of 20 runs (as many as the changes where those are fewer); beside it too the effects' own work on
// that picture (the row's changed effect, or the effects a change runs again, executed as a worker executes
// them, on all cores, without the model's copy, the canvas's conversion and its paint); and the ratios of the
// system's change to paint and of the effects' work to libvips's on all threads. Where libvips computes
// something else than the system, the row's comment says so.
//
// Before the rows: the time from the import of a JPEG to the first paint of its picture on a fresh canvas
// (five opens, each of another name, so that no cache of the image layer answers), at 6, 24 and 48
// megapixels, beside the JPEG's full decode alone (libjpeg into 8-bit rows, in turn with the opens) and its
// DCT-scaled decodes at 1/2, 1/4 and 1/8.
//
// With each row, per change: the process's page faults (pages it takes fresh, each cleared by the system)
// and the times its threads were preempted (taken off a processor while they still had work), the two
// costs that vary most from run to run beside the work itself.
//
//   zavrek-preview-latency-bench [--only=name,name...] [--changes=N] [--canvas-only]
//
// --only keeps the rows whose name contains one of the names ("open" for the openings, "open6", "open24" and
// "open48" for one of them). --canvas-only times the canvas alone, without libvips and the effects' own
// work beside it (for runs of the canvas's figures in turn with another build). Not a test.

#include "CoreUi/UiDrawableSurface.h"
#include "CoreUi/UiWidget.h"
#include "CoreUi/WObjectFactory.h"
#include "CoreUi/WSelectionManager.h"
#include "ImageUi/CanvasDetail.h"
#include "InstalledImagePlugins.h"
#include "Media/MImage.h"
#include "Media/MMediaDocumentAssembly.h"
#include "Model/MCompositionFrame.h"
#include "Model/MDocumentFrame.h"
#include "PluginInstallation.h"
#include "Process/MCubicSpline.h"
#include "Process/MDoubleParameter.h"
#include "Process/MObjectChoiceParameter.h"
#include "Process/MOperationContext.h"
#include "Process/MOperationSequence.h"
#include "Process/MOperationTask.h"
#include "Process/MParameter.h"
#include "Process/MProcess.h"
#include "Process/MTaskController.h"
#include "Process/MTextParameter.h"
#include "ProgramPlugins.h"
#include "Reflection/MObjectFactory.h"
#include "Reflection/MTransactionManager.h"
#include "TestPictures.h"
#include "tools/PhotoScene.h"
#include "tools/RowChoice.h"
#include "tools/Spread.h"
#include "tools/VipsAnchors.h"

#include <QApplication>
#include <QComboBox>
#include <QElapsedTimer>
#include <QImage>
#include <QPaintEvent>
#include <QPointer>
#include <QScrollBar>
#include <QTimer>

#include <jpeglib.h>
#include <sys/resource.h>
#include <unistd.h>

#include <algorithm>
#include <clocale>
#include <csetjmp>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <utility>
#include <vector>

using namespace NReflection;
using NMedia::ToolkitImage;
using namespace ZavrekBench;

namespace {

constexpr const char* kProduct = "PREVIEWLATENCYBENCH";
constexpr int kRenderWidth = 1200;

int fail(const std::string& what)
{
    std::fprintf(stderr, "preview latency: %s\n", what.c_str());
    return 1;
}

// Runs the event loop, sleeping until events come, until the condition holds; false when it does not
// within the time. A timer wakes the loop now and then to look at the clock.
bool waitUntil(const std::function<bool()>& condition, int milliseconds)
{
    QTimer tick;
    tick.start(20);
    QElapsedTimer clock;
    clock.start();
    while (!condition()) {
        if (clock.elapsed() > milliseconds)
            return false;
        QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents);
    }
    return true;
}

void settleFor(int milliseconds)
{
    QElapsedTimer clock;
    clock.start();
    (void)waitUntil([&] { return clock.elapsed() >= milliseconds; }, milliseconds + 1000);
}

// The picture a paint shows, told apart by its size and a hash of some of its rows.
uint64_t pictureHash(const QImage* image)
{
    if (!image || image->isNull())
        return 0;
    uint64_t hash = 1469598103934665603ull ^ (uint64_t(image->width()) << 32) ^ uint64_t(image->height());
    const int rows = std::min(image->height(), 24);
    for (int r = 0; r < rows; ++r) {
        const auto* line =
            reinterpret_cast<const uint32_t*>(image->constScanLine(image->height() * r / rows));
        for (int x = 0; x < image->width(); ++x)
            hash = (hash ^ line[x]) * 1099511628211ull;
    }
    return hash | 1u;
}

// Watches the paints of the canvas's viewport: the time at the end of the first paint that shows another
// picture than the one given when the watch started.
class PaintWatch : public QObject
{
public:
    PaintWatch(CoreUi::UiDrawableSurface* surface) : m_surface(surface)
    {
        surface->viewport()->installEventFilter(this);
    }
    ~PaintWatch() override
    {
        if (m_surface)
            m_surface->viewport()->removeEventFilter(this);
    }
    // shows, when given, is what the paint must show besides another picture.
    void start(QElapsedTimer& clock, std::function<bool()> shows = {})
    {
        m_clock = &clock;
        m_before = m_shown;
        m_painted = -1;
        m_shows = std::move(shows);
    }
    bool painted() const { return m_painted >= 0; }
    double milliseconds() const { return m_painted; }
    uint64_t shown() const { return m_shown; }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (event->type() != QEvent::Paint || m_inPaint)
            return false;
        // The picture and the detail over it, where the view shows a part at another scale.
        uint64_t picture = pictureHash(m_surface->getImage());
        if (const QImage* detail = m_surface->getNewestDetail())
            picture ^= pictureHash(detail) * 31u;
        // The viewport paints now, inside this call, so that the time is taken when the paint has ended.
        m_inPaint = true;
        (void)QCoreApplication::sendEvent(watched, event);
        m_inPaint = false;
        m_shown = picture;
        if (m_clock && m_painted < 0 && picture != 0 && picture != m_before && (!m_shows || m_shows()))
            m_painted = double(m_clock->nsecsElapsed()) / 1e6;
        return true;
    }

private:
    QPointer<CoreUi::UiDrawableSurface> m_surface;
    QElapsedTimer* m_clock = nullptr;
    uint64_t m_before = 0;
    uint64_t m_shown = 0;
    double m_painted = -1;
    std::function<bool()> m_shows;
    bool m_inPaint = false;
};

// The canvas viewer of a project's composition frame in a window of 1920 x 1080.
struct Viewer
{
    NModel::MCompositionFrame::Shared frame;
    CoreUi::WSelectionManager::Shared selection;
    std::unique_ptr<CoreUi::UiWidget> widget;
    CoreUi::UiDrawableSurface* surface = nullptr;
    std::unique_ptr<PaintWatch> watch;

    ~Viewer()
    {
        watch.reset();
        widget.reset();
    }
};

std::unique_ptr<Viewer> showViewer(const InstalledImagePlugins::ImageDocumentProject& project,
                                   QElapsedTimer& clock)
{
    auto viewer = std::make_unique<Viewer>();
    viewer->frame = NModel::MCompositionFrame::Create(project.composition, 0, true);
    viewer->selection = CoreUi::WSelectionManager::Create();
    viewer->selection->setModel(project.model);
    viewer->selection->setContext(project.model->getContext() ? project.model->getContext()
                                                              : MContext::Create());
    (void)viewer->selection->getContext()->addContextItem(viewer->frame);
    (void)viewer->selection->getContext()->addContextItem(project.document);
    auto factory = CoreUi::WObjectFactory::Singleton();
    auto type = factory->findWidgetType(viewer->frame, "UI.Widget",
                                        MObjectFactory::getClass("WImageModelItemViewer"));
    viewer->widget.reset(qobject_cast<CoreUi::UiWidget*>(factory->instantiateWidget(type, nullptr, nullptr)));
    if (!viewer->widget)
        return nullptr;
    viewer->widget->setSelectionManager(viewer->selection);
    viewer->widget->resize(1920, 1080);
    viewer->widget->show();
    viewer->surface = viewer->widget->findChild<CoreUi::UiDrawableSurface*>();
    if (!viewer->surface)
        return nullptr;
    viewer->watch = std::make_unique<PaintWatch>(viewer->surface);
    viewer->watch->start(clock);
    viewer->widget->getWidget()->setDataObject(viewer->frame);
    return viewer;
}

// Loads the plug-ins from an installation as the program's start-up does.
bool loadPlugins(const std::string& home)
{
    std::string error;
    if (ProgramPlugins::load(home, kProduct, error))
        return true;
    std::fprintf(stderr, "%s\n", error.c_str());
    return false;
}

// libjpeg's decode of the file into 8-bit rows at 1 / denominator of its size; its interleaved samples
// in pixels when asked for; the seconds it took, -1 when the file does not decode.
struct JpegFailure
{
    jpeg_error_mgr manager;
    std::jmp_buf jump;
};

double decodeJpeg(const std::string& path, int denominator, std::vector<unsigned char>* pixels = nullptr,
                  int* width = nullptr, int* height = nullptr)
{
    std::FILE* file = std::fopen(path.c_str(), "rb");
    if (!file)
        return -1;
    jpeg_decompress_struct info{};
    JpegFailure failure{};
    info.err = jpeg_std_error(&failure.manager);
    failure.manager.error_exit = [](j_common_ptr common) {
        std::longjmp(reinterpret_cast<JpegFailure*>(common->err)->jump, 1);
    };
    std::vector<unsigned char> row;
    if (setjmp(failure.jump)) {
        jpeg_destroy_decompress(&info);
        std::fclose(file);
        return -1;
    }
    QElapsedTimer clock;
    clock.start();
    jpeg_create_decompress(&info);
    jpeg_stdio_src(&info, file);
    (void)jpeg_read_header(&info, TRUE);
    info.scale_num = 1;
    info.scale_denom = unsigned(denominator);
    (void)jpeg_start_decompress(&info);
    const std::size_t stride = std::size_t(info.output_width) * info.output_components;
    if (pixels)
        pixels->resize(stride * info.output_height);
    row.resize(stride);
    while (info.output_scanline < info.output_height) {
        JSAMPROW target = pixels ? pixels->data() + stride * info.output_scanline : row.data();
        (void)jpeg_read_scanlines(&info, &target, 1);
    }
    if (width)
        *width = int(info.output_width);
    if (height)
        *height = int(info.output_height);
    (void)jpeg_finish_decompress(&info);
    jpeg_destroy_decompress(&info);
    std::fclose(file);
    return double(clock.nsecsElapsed()) / 1e9;
}

// The canvas's picture in planar floats: red, green, blue and alpha.
ToolkitImage floatsOf(const QImage& shown)
{
    const QImage image = shown.convertToFormat(QImage::Format_ARGB32);
    ToolkitImage planes(unsigned(image.width()), unsigned(image.height()), 1, 4);
    for (int y = 0; y < image.height(); ++y) {
        const auto* line = reinterpret_cast<const QRgb*>(image.constScanLine(y));
        for (int x = 0; x < image.width(); ++x) {
            planes(x, y, 0, 0) = float(qRed(line[x]));
            planes(x, y, 0, 1) = float(qGreen(line[x]));
            planes(x, y, 0, 2) = float(qBlue(line[x]));
            planes(x, y, 0, 3) = float(qAlpha(line[x]));
        }
    }
    return planes;
}

template <class T> std::shared_ptr<T> fieldOf(const MObject::Shared& object, const char* name)
{
    const auto compound = std::dynamic_pointer_cast<MCompound>(object);
    return compound ? std::dynamic_pointer_cast<T>(compound->getField(name)) : nullptr;
}

NProcess::MCubicSpline::Shared commonCurveOf(const NProcess::MOperation::Shared& curves)
{
    const auto choice = fieldOf<NProcess::MObjectChoiceParameter>(curves, "Curves");
    const auto rgb = choice ? choice->getItem(0) : nullptr;
    const auto items = rgb ? fieldOf<NProcess::MObjectChoiceParameter>(rgb, "Curves") : nullptr;
    // The items after the disabled "Default": the curve common to the colour channels first.
    return items ? NProcess::MCubicSpline::Cast(items->getItem(1)) : nullptr;
}

struct Row
{
    std::string name;
    Spread system;
    // The loaded effects' own work on the render-size picture, as a worker runs them.
    Spread compute;
    double worst = 0;
    Spread vipsOne;
    Spread vipsAll;
    std::string vips;
    // Over the changes, per change: the process's page faults that took fresh memory, and the times one of
    // its threads was taken off a processor that it still wanted (by the machine's other work, or by more
    // of its own threads than processors).
    double faults = 0;
    double preempted = 0;
};

// The process's minor page faults and involuntary context switches so far.
std::pair<long, long> faultsAndPreemptions()
{
    rusage usage{};
    if (getrusage(RUSAGE_SELF, &usage) != 0)
        return {0, 0};
    return {usage.ru_minflt, usage.ru_nivcsw};
}

// Runs the effects one after the other on a copy of the picture as the task engine runs them (initialise,
// then execute, each with a task and context of its own); the seconds of the runs, the copy left out.
double computeOf(const std::vector<NProcess::MOperation::Shared>& effects, const ToolkitImage& picture)
{
    void* copy = new ToolkitImage(picture);
    const auto image = NMedia::MImage::Create(copy);
    QElapsedTimer clock;
    clock.start();
    for (const auto& effect : effects) {
        auto context = NProcess::MOperationContext::Create(effect, nullptr, nullptr, nullptr);
        auto task = NProcess::MOperationTask::Create(effect, NProcess::MTaskController::Create(), context,
                                                     nullptr, std::string());
        task->setInputObject(image);
        task->setFromToPass(0, 0);
        if (!effect->initialize(task) || !effect->execute(task))
            return -1.0;
    }
    return double(clock.nsecsElapsed()) / 1e9;
}

double ratioOf(const Spread& system, const Spread& vips)
{
    return system.empty() || vips.empty() ? 0.0 : system.median / vips.median;
}

std::string milliseconds(const Spread& spread)
{
    if (spread.empty())
        return "-";
    char text[48];
    std::snprintf(text, sizeof text, "%.1f / %.1f", spread.median * 1e3, spread.slowest * 1e3);
    return text;
}

} // namespace

int main(int argc, char** argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication application(argc, argv);
    std::setlocale(LC_NUMERIC, "C");
    std::setvbuf(stdout, nullptr, _IOLBF, 0);
    std::vector<std::string> only;
    int changes = 50;
    bool canvasOnly = false;
    for (int i = 1; i < argc; ++i) {
        const std::string argument = argv[i];
        if (argument == "--canvas-only")
            canvasOnly = true;
        else if (argument.rfind("--only=", 0) == 0)
            only = namesOf(argument.substr(7));
        else if (argument.rfind("--changes=", 0) == 0)
            changes = std::max(1, std::atoi(argument.c_str() + 10));
    }
    const int cores = int(std::max(1L, sysconf(_SC_NPROCESSORS_ONLN)));
    std::printf("%d cores, load at the start: %s\n", cores, loadAverage().c_str());
    if (!startVips(argv[0]))
        return fail("libvips did not start");

    const PluginInstallation::ScratchHome home;
    const std::string folder = home.folder();
    if (!loadPlugins(folder))
        return fail("the plug-ins did not load");
    const std::string picture = folder + "Photo.jpg";
    {
        const ToolkitImage scene = photoScene(6000, 4000, 3, 6.0f);
        if (!ZavrekTest::writeJpeg(
                picture, 6000, 4000, ZavrekTest::JpegColours::Rgb,
                [&](unsigned x, unsigned y, unsigned c) {
                    return unsigned(scene(int(x), int(y), 0, int(c)) + 0.5f);
                },
                92))
            return fail("no picture");
    }
    std::printf("a photograph of 6000 x 4000, JPEG of quality 92: %.1f MB\n",
                double(std::filesystem::file_size(picture)) / 1e6);

    // Opening a photograph to its first picture at a camera's 6, 24 and 48 megapixels, beside its decode.
    {
        struct Size
        {
            int width;
            int height;
        };
        for (const Size size : {Size{3000, 2000}, Size{6000, 4000}, Size{8000, 6000}}) {
            const double megapixels = double(size.width) * size.height / 1e6;
            // "open" chooses all three, "open6" the first alone.
            if (!chosen("open" + std::to_string(int(megapixels + 0.5)), only))
                continue;
            const std::string file =
                size.width == 6000 ? picture : folder + "Photo" + std::to_string(size.width) + ".jpg";
            if (file != picture) {
                const ToolkitImage scene = photoScene(size.width, size.height, 3, 6.0f);
                if (!ZavrekTest::writeJpeg(
                        file, unsigned(size.width), unsigned(size.height), ZavrekTest::JpegColours::Rgb,
                        [&](unsigned x, unsigned y, unsigned c) {
                            return unsigned(scene(int(x), int(y), 0, int(c)) + 0.5f);
                        },
                        92))
                    return fail("no picture");
            }
            // The JPEG's decode alone, and at the sizes libjpeg's DCT scaling gives.
            for (int denominator : {1, 2, 4, 8}) {
                std::vector<double> runs;
                for (int i = 0; i < 5; ++i)
                    runs.push_back(decodeJpeg(file, denominator));
                std::printf("%.0f MP: libjpeg decode at 1/%d: median %.1f ms (fastest %.1f, slowest %.1f)\n",
                            megapixels, denominator, spreadOf(runs).median * 1e3,
                            spreadOf(runs).fastest * 1e3, spreadOf(runs).slowest * 1e3);
            }
            {
                std::vector<double> runs;
                for (int i = 0; i < 3; ++i) {
                    QElapsedTimer clock;
                    clock.start();
                    auto image = NMedia::MImage::Create();
                    if (!image->load(file, 0))
                        return fail("the media library does not read the picture");
                    runs.push_back(double(clock.nsecsElapsed()) / 1e9);
                }
                std::printf("%.0f MP: the media library's load into floats: median %.1f ms\n", megapixels,
                            spreadOf(runs).median * 1e3);
            }

            // Each open imports a name of its own, so that no cache of the image layer holds the picture;
            // the opens and the decodes take turns.
            std::vector<double> opened;
            std::vector<double> decodes;
            for (int i = 0; i < 5; ++i) {
                const std::string link =
                    folder + "Open" + std::to_string(size.width) + "-" + std::to_string(i) + ".jpg";
                std::filesystem::create_hard_link(file, link);
                QElapsedTimer clock;
                clock.start();
                InstalledImagePlugins::ImageDocumentProject project;
                if (!InstalledImagePlugins::ImageDocumentProject::import(link, project))
                    return fail("no import");
                const double imported = double(clock.nsecsElapsed()) / 1e6;
                auto viewer = showViewer(project, clock);
                if (!viewer)
                    return fail("no viewer");
                if (!waitUntil([&] { return viewer->watch->painted(); }, 120000))
                    return fail("no first picture");
                opened.push_back(viewer->watch->milliseconds() / 1e3);
                std::printf(
                    "%.0f MP open %d: import %.1f ms, first picture painted after %.1f ms (%d x %d)\n",
                    megapixels, i, imported, viewer->watch->milliseconds(),
                    viewer->surface->getImage()->width(), viewer->surface->getImage()->height());
                viewer.reset();
                settleFor(200);
                decodes.push_back(decodeJpeg(file, 1));
            }
            const Spread open = spreadOf(opened);
            const Spread decode = spreadOf(decodes);
            std::printf("opening a %.0f-megapixel JPEG to its first picture: median %.1f ms (fastest %.1f, "
                        "slowest %.1f); its full decode alone %.1f ms (%.1f to %.1f): %.2f times; load %s\n",
                        megapixels, open.median * 1e3, open.fastest * 1e3, open.slowest * 1e3,
                        decode.median * 1e3, decode.fastest * 1e3, decode.slowest * 1e3,
                        open.median / decode.median, loadAverage().c_str());
        }
    }

    // The project the rows change, on its canvas.
    InstalledImagePlugins::ImageDocumentProject project;
    if (!InstalledImagePlugins::ImageDocumentProject::import(picture, project))
        return fail("no import");
    QElapsedTimer firstClock;
    firstClock.start();
    auto viewer = showViewer(project, firstClock);
    if (!viewer || !waitUntil([&] { return viewer->watch->painted(); }, 120000))
        return fail("no first picture");
    settleFor(300);
    const QImage* shown = viewer->surface->getImage();
    std::printf("canvas 6000 x 4000 shown at %d x %d (resolution %d%%)\n", shown->width(), shown->height(),
                viewer->surface->getResolution());
    if (shown->width() != kRenderWidth)
        std::printf("the rows' sigmas assume a render width of %d pixels\n", kRenderWidth);

    // libvips's pictures: the canvas's picture in floats, its colours alone, and the full photograph.
    const ToolkitImage render = floatsOf(*shown);
    const VipsRef rgba = vipsCopyOf(render, 4);
    const VipsRef rgb = vipsCopyOf(render, 3);
    VipsRef full;
    const char* const brightnessAtOriginal = "Brightness at Original Size";
    const char* const panAtOriginal = "pan at Original Size";
    const char* const sevenAtFull = "seven operations at Fit, Full (100%)";
    const char* const canvasWidth = "canvas width +10 px a change";
    if (chosen("resolution", only) || chosen(brightnessAtOriginal, only) || chosen(panAtOriginal, only) ||
        chosen(sevenAtFull, only)) {
        std::vector<unsigned char> samples;
        int width = 0;
        int height = 0;
        VipsRef bytes;
        if (decodeJpeg(picture, 1, &samples, &width, &height) < 0 ||
            !(bytes = vipsCopyOfBytes(samples.data(), samples.size(), width, height, 3)) ||
            !computeInMemory(VipsOps::toFloat, bytes.get(), &full))
            return fail("no full picture for libvips");
    }
    if (!rgba || !rgb)
        return fail("no picture for libvips");
    // Where libvips writes its results, touched before any timing as the canvas's frames are: room for the
    // largest, the full photograph's floats when its rows run.
    TouchedMemory written(std::max(render.size() * sizeof(float),
                                   full ? std::size_t(6000) * 4000 * 4 * sizeof(float) : std::size_t(0)));

    auto* transactions = MTransactionManager::Singleton().get();
    const auto documentFrame = viewer->frame->getDocumentFrame(project.document);
    const auto sequence = project.document->getOperationSequence();
    int transaction = 4711;
    const auto inTransaction = [&](const std::function<void()>& change) {
        (void)transactions->beginTransaction(project.model, ++transaction);
        change();
        (void)transactions->endTransaction(project.model, transaction);
    };
    const auto parameterChanged = [&](const NProcess::MOperation::Shared& operation,
                                      const std::shared_ptr<NProcess::MParameter>& parameter) {
        const auto context = NProcess::MOperationContext::Create(operation, documentFrame, nullptr, nullptr);
        (void)operation->parameterChanged(parameter, context);
    };
    // As a parameter's editor writes it: the value and the operation's reaction in one undo step.
    const auto setReal = [&](const NProcess::MOperation::Shared& operation, const char* name, double value) {
        const auto parameter = fieldOf<NProcess::MDoubleParameter>(operation, name);
        if (!parameter)
            return false;
        inTransaction([&] {
            parameter->setValue(value);
            parameterChanged(operation, parameter);
        });
        return true;
    };
    const auto makeEffect = [](const char* type) {
        return NProcess::MOperation::Cast(MObjectFactory::Singleton()->createObject(type));
    };
    // Waits until the canvas shows the picture that follows a change made before: the rows start from a
    // canvas at rest.
    const auto shownAfter = [&](const std::function<void()>& change) {
        QElapsedTimer clock;
        clock.start();
        viewer->watch->start(clock);
        change();
        const bool painted = waitUntil([&] { return viewer->watch->painted(); }, 120000);
        settleFor(200);
        return painted;
    };

    std::vector<Row> rows;
    const int runsOfWork = std::min(20, changes);
    // Times the changes and libvips's arithmetic; the change of step i is made by change(i), libvips's of
    // run i by anchor(i).
    // effects are the ones whose own work is timed beside libvips's (none where the change is no effect's),
    // on workOn or else the render-size picture; shows is what the paint must show besides another picture.
    const auto measure = [&](const std::string& name, const std::function<bool(int)>& change,
                             const std::function<bool(int, VipsImage*, VipsRef&)>& anchor, VipsImage* in,
                             const std::string& vipsText,
                             const std::vector<NProcess::MOperation::Shared>& effects = {},
                             const ToolkitImage* workOn = nullptr, const std::function<bool()>& shows = {}) {
        Row row;
        row.name = name;
        row.vips = vipsText;
        std::vector<double> system;
        const auto before = faultsAndPreemptions();
        for (int i = 1; i <= changes; ++i) {
            QElapsedTimer clock;
            clock.start();
            viewer->watch->start(clock, shows);
            if (!change(i)) {
                std::fprintf(stderr, "%s: the change could not be made\n", name.c_str());
                return;
            }
            if (!waitUntil([&] { return viewer->watch->painted(); }, 10000)) {
                std::printf("%-34s change %d: no new picture on the canvas within 10 s\n", name.c_str(), i);
                return;
            }
            system.push_back(viewer->watch->milliseconds() / 1e3);
            settleFor(50);
        }
        row.system = spreadOf(system);
        const auto after = faultsAndPreemptions();
        row.faults = double(after.first - before.first) / changes;
        row.preempted = double(after.second - before.second) / changes;
        if (!effects.empty() && !canvasOnly) {
            std::vector<double> runs;
            for (int i = 0; i < runsOfWork; ++i) {
                const double seconds = computeOf(effects, workOn ? *workOn : render);
                if (seconds < 0) {
                    std::fprintf(stderr, "%s: the effects did not run on the picture\n", name.c_str());
                    break;
                }
                runs.push_back(seconds);
            }
            row.compute = spreadOf(runs);
        }
        if (anchor && !canvasOnly) {
            for (int threads : {1, cores}) {
                std::vector<double> runs;
                setVipsThreads(threads);
                for (int i = 1; i <= runsOfWork; ++i) {
                    QElapsedTimer clock;
                    clock.start();
                    if (!computeInMemory(
                            [&](VipsImage* input, VipsRef& out) { return anchor(i, input, out); }, in,
                            nullptr, &written))
                        break;
                    runs.push_back(double(clock.nsecsElapsed()) / 1e9);
                }
                (threads == 1 ? row.vipsOne : row.vipsAll) = spreadOf(runs);
            }
        }
        std::printf(
            "%-34s system %s ms (median / worst), its effects' work %s, libvips 1 thread %s, %d threads "
            "%s, ratios %.1f and %.1f; a change %.0f page faults, %.0f threads preempted  %s\n",
            row.name.c_str(), milliseconds(row.system).c_str(), milliseconds(row.compute).c_str(),
            milliseconds(row.vipsOne).c_str(), cores, milliseconds(row.vipsAll).c_str(),
            ratioOf(row.system, row.vipsAll), ratioOf(row.compute, row.vipsAll), row.faults, row.preempted,
            row.vips.c_str());
        rows.push_back(row);
    };
    const auto addEffects = [&](const std::vector<NProcess::MOperation::Shared>& effects) {
        return shownAfter([&] {
            inTransaction([&] {
                for (const auto& effect : effects)
                    (void)project.document->addOperation(effect);
            });
        });
    };
    const auto removeEffects = [&](const std::vector<NProcess::MOperation::Shared>& effects) {
        return shownAfter([&] {
            inTransaction([&] {
                for (const auto& effect : effects)
                    (void)sequence->removeOperation(effect);
            });
        });
    };
    using namespace VipsOps;

    // Brightness from 1 to 50 in turn with its negative, so that every change shows another picture.
    const auto brightnessAt = [](int i) { return (i % 2 ? 1.0 : -1.0) * (1.0 + (i % 25)); };
    if (chosen("Brightness", only)) {
        const auto brightness = makeEffect("OImageBrightness");
        // Added at a value that changes the picture, so that its first picture can be waited for.
        if (!brightness || !setReal(brightness, "Brightness", 10.0) || !addEffects({brightness}))
            return fail("no Brightness");
        measure(
            "Brightness", [&](int i) { return setReal(brightness, "Brightness", brightnessAt(i)); },
            [&](int i, VipsImage* in, VipsRef& out) {
                return linearClamped(in, out, 1.0, brightnessAt(i) * 2.55);
            },
            rgb.get(), "linear, clamp (the system's Contrast 0 curve is left out)", {brightness});
        (void)removeEffects({brightness});
    }
    // The same changes at Original Size under Auto: the canvas renders the part its view shows at full size;
    // libvips changes that part of the full decoded photograph, cut out before the clock.
    if (chosen(brightnessAtOriginal, only) || chosen(panAtOriginal, only)) {
        const auto brightness = makeEffect("OImageBrightness");
        if (!brightness || !setReal(brightness, "Brightness", 10.0) || !addEffects({brightness}))
            return fail("no Brightness");
        CoreUi::UiDrawableSurface* surface = viewer->surface;
        surface->zoomActual();
        if (!waitUntil(
                [&] {
                    float scale = 0.0f;
                    return surface->getNewestDetail(nullptr, &scale) && scale == 1.0f;
                },
                60000))
            return fail("no part at full size at Original Size");
        // The whole frame follows once the view rests.
        settleFor(1500);
        const QSize view = surface->viewport()->size();
        VipsRef visible;
        if (!computeInMemory(
                [&](VipsImage* input, VipsRef& out) { return crop(input, out, view.width(), view.height()); },
                full.get(), &visible))
            return fail("no visible part for libvips");
        std::printf("Original Size: a view of %d x %d at resolution %d%%\n", view.width(), view.height(),
                    surface->getResolution());
        if (chosen(brightnessAtOriginal, only))
            measure(
                brightnessAtOriginal,
                [&](int i) { return setReal(brightness, "Brightness", brightnessAt(i)); },
                [&](int i, VipsImage* in, VipsRef& out) {
                    return linearClamped(in, out, 1.0, brightnessAt(i) * 2.55);
                },
                visible.get(), "linear, clamp on the visible part at full size");
        // A screen width to the right and back in turn, from the scroll to the paint whose full-size part
        // covers the view. The parts kept from the pans before are dropped first, so that each pan exposes
        // pixels the canvas has not rendered; libvips changes the part the canvas renders for the view (what
        // the view shows) of the full decoded photograph.
        const QRectF picture(QPointF(), QSizeF(surface->getImageSize()));
        const auto viewCovered = [&] {
            QRectF part;
            float scale = 0.0f;
            return surface->getNewestDetail(&part, &scale) && scale == 1.0f &&
                   part.adjusted(-0.5, -0.5, 0.5, 0.5).contains(surface->visibleSceneRect() & picture);
        };
        VipsRef rendered;
        if (chosen(panAtOriginal, only) &&
            computeInMemory(
                [&](VipsImage* input, VipsRef& out) { return crop(input, out, view.width(), view.height()); },
                full.get(), &rendered))
            measure(
                panAtOriginal,
                [&](int i) {
                    surface->clearDetails();
                    QScrollBar* across = surface->horizontalScrollBar();
                    across->setValue(across->value() + (i % 2 ? 1 : -1) * view.width());
                    return true;
                },
                [&](int, VipsImage* in, VipsRef& out) { return linearClamped(in, out, 1.0, 10.0 * 2.55); },
                rendered.get(), "linear, clamp on the part the canvas renders for the view, at full size", {},
                nullptr, viewCovered);
        surface->zoomFit();
        settleFor(1000);
        (void)removeEffects({brightness});
    }
    const auto exposureAt = [](int i) { return 0.5 + 0.03 * i; };
    if (chosen("Exposure", only)) {
        const auto exposure = makeEffect("OImageExposure");
        if (!exposure || !setReal(exposure, "Exposure", 1.2) || !addEffects({exposure}))
            return fail("no Exposure");
        measure(
            "Exposure", [&](int i) { return setReal(exposure, "Exposure", exposureAt(i)); },
            [&](int i, VipsImage* in, VipsRef& out) { return linearClamped(in, out, exposureAt(i), 0.0); },
            rgb.get(), "linear, clamp (offset 0 and gamma 1 are no arithmetic)", {exposure});
        (void)removeEffects({exposure});
    }
    // The common curve's middle knot moves up by one level a change.
    VipsRef curveTable = VipsOps::curveTable([](double x) { return std::clamp(x * 1.1, 0.0, 255.0); });
    if (chosen("Curves", only)) {
        const auto curves = makeEffect("OImageColorCurves");
        const auto curve = curves ? commonCurveOf(curves) : nullptr;
        if (curve)
            curve->setKnot(1, 127.5, 130.0);
        if (!curve || !addEffects({curves}))
            return fail("no Curves");
        measure(
            "Curves",
            [&](int i) {
                inTransaction([&] {
                    curve->setKnot(1, 127.5, 130.0 + i);
                    parameterChanged(curves, fieldOf<NProcess::MParameter>(curves, "Curves"));
                });
                return true;
            },
            [&](int, VipsImage* in, VipsRef& out) { return VipsOps::curve(in, out, curveTable.get()); },
            rgb.get(), "linear, cast ushort, maplut (a 65536-entry table made before)", {curves});
        (void)removeEffects({curves});
    }
    // Sigma from 1 to 5 render pixels: Amount is a percentage of the frame's width.
    const auto sigmaAt = [](int i) { return 1.0 + 0.1 * (i % 41); };
    if (chosen("blur", only)) {
        const auto blur = makeEffect("OImageBlur");
        if (!blur || !addEffects({blur}))
            return fail("no Gaussian blur");
        measure(
            "Gaussian blur sigma 1 to 5",
            [&](int i) { return setReal(blur, "Amount", sigmaAt(i) / kRenderWidth * 100.0); },
            [&](int i, VipsImage* in, VipsRef& out) {
                VipsRef premultiplied;
                VipsRef blurred;
                return premultiply(in, premultiplied) &&
                       VipsOps::blur(premultiplied.get(), blurred, sigmaAt(i)) &&
                       unpremultiply(blurred.get(), out);
            },
            rgba.get(),
            "premultiply, gaussblur float, unpremultiply (a cut Gaussian against the system's recursive "
            "filter)",
            {blur});
        (void)removeEffects({blur});
    }
    // The stack: the first and the last are the ones changed; libvips computes what a change must compute
    // again from the changed effect on, from the picture before it (for the last: the last alone).
    if (chosen("stack", only)) {
        std::vector<NProcess::MOperation::Shared> stack;
        for (const char* type :
             {"OImageExposure", "OImageBrightness", "OImageColorCurves", "OImageBlur", "OImageUnsharpMask",
              "OImageErode", "OImageDilate", "OImageExposure", "OImageColorCurves", "OImageBrightness"})
            stack.push_back(makeEffect(type));
        if (std::find(stack.begin(), stack.end(), nullptr) != stack.end())
            return fail("no stack of ten");
        (void)setReal(stack[0], "Exposure", 1.05);
        (void)setReal(stack[1], "Brightness", 3.0);
        for (int k : {2, 8})
            if (const auto curve = commonCurveOf(stack[std::size_t(k)]))
                curve->setKnot(1, 127.5, 140.0);
        (void)setReal(stack[3], "Amount", 1.0 / kRenderWidth * 100.0);
        (void)setReal(stack[4], "Radius", 0.01);
        (void)setReal(stack[4], "Sharpness", 0.1);
        (void)setReal(stack[5], "Size", 3.0 / kRenderWidth * 100.0);
        (void)setReal(stack[6], "Size", 3.0 / kRenderWidth * 100.0);
        (void)setReal(stack[7], "Exposure", 0.95);
        (void)setReal(stack[9], "Brightness", -3.0);
        if (!addEffects(stack))
            return fail("the stack of ten did not show");
        VipsRef stackTable = VipsOps::curveTable([](double x) {
            return std::clamp(x < 127.5 ? x * 140.0 / 127.5 : 140.0 + (x - 127.5) * 115.0 / 127.5, 0.0,
                              255.0);
        });
        // Steps of a level or more, so that each change shows another picture.
        const auto tenth = [&](int i) { return -3.0 - 0.5 * (i % 30); };
        measure(
            "last of a stack of ten", [&](int i) { return setReal(stack[9], "Brightness", tenth(i)); },
            [&](int i, VipsImage* in, VipsRef& out) { return linearClamped(in, out, 1.0, tenth(i) * 2.55); },
            rgb.get(), "the last effect alone: linear, clamp", {stack[9]});
        const auto first = [](int i) { return 1.05 + 0.01 * (i % 30); };
        measure(
            "first of a stack of ten", [&](int i) { return setReal(stack[0], "Exposure", first(i)); },
            [&](int i, VipsImage* in, VipsRef& out) {
                VipsRef a, b, c, d, e, f, g, h, k;
                return linearClamped(in, a, first(i), 0.0) && linearClamped(a.get(), b, 1.0, 3.0 * 2.55) &&
                       VipsOps::curve(b.get(), c, stackTable.get()) && VipsOps::blur(c.get(), d, 1.0) &&
                       unsharpMask(d.get(), e, 1.0, 1.0) && rank(e.get(), f, 3, 3, 0) &&
                       rank(f.get(), g, 3, 3, 8) && linearClamped(g.get(), h, 0.95, 0.0) &&
                       VipsOps::curve(h.get(), k, stackTable.get()) &&
                       linearClamped(k.get(), out, 1.0, -3.0 * 2.55);
            },
            rgb.get(), "all ten: the same arithmetic in a row (the curves as a table)", stack);
        (void)removeEffects(stack);
    }
    // Seven operations a photograph often carries, each as it is added but for a hue turn and the text's
    // words, the Brightness of the first (Brightness and Contrast) changed: every change runs all seven
    // again, at Zoom Fit under Auto and under "Full (100%)". libvips does the point and blur work among them
    // (the Brightness as linear with clamp, the Blur at its sigma) on the picture of the render's size; Hue,
    // Saturation, Lightness, the Vignette and the three painted objects have no counterpart there, so its
    // time is a floor. The effects' own work leaves the painted objects out.
    const char* const sevenAtAuto = "seven operations at Fit, Auto";
    if (chosen(sevenAtAuto, only) || chosen(sevenAtFull, only)) {
        QComboBox* choice = viewer->surface->getResolutionChoice();
        if (!choice)
            return fail("no resolution choice");
        // Under Full the canvas shows the frame at its size once the render has come.
        const auto showFull = [&] {
            choice->setCurrentIndex(1);
            const bool shown =
                waitUntil([&] { return viewer->surface->getImage()->width() == 6000; }, 120000);
            settleFor(200);
            return shown;
        };
        // The full render before any operation, for the effects' own work under Full.
        if (!showFull())
            return fail("no picture at Full (100%)");
        const ToolkitImage fullRender = floatsOf(*viewer->surface->getImage());
        std::printf("Full (100%%): the frame rendered at %u x %u\n", fullRender.width(), fullRender.height());
        if (!shownAfter([&] { choice->setCurrentIndex(0); }))
            return fail("no picture at Auto");
        std::vector<NProcess::MOperation::Shared> seven;
        for (const char* type : {"OImageBrightness", "OImageHSL", "OImageBlur", "OImageVignette",
                                 "OImageRectBorder", "OImageText", "OImageEllipseMask"})
            seven.push_back(makeEffect(type));
        const auto words = seven[5] ? fieldOf<NProcess::MTextParameter>(seven[5], "Text") : nullptr;
        if (std::find(seven.begin(), seven.end(), nullptr) != seven.end() || !words)
            return fail("no stack of seven");
        (void)setReal(seven[0], "Brightness", 10.0);
        (void)setReal(seven[1], "Hue", 10.0);
        inTransaction([&] { words->setValue("TARNE"); });
        if (!addEffects(seven))
            return fail("the stack of seven did not show");
        const std::vector<NProcess::MOperation::Shared> effects(seven.begin(), seven.begin() + 4);
        const double blurPercent = fieldOf<NProcess::MDoubleParameter>(seven[2], "Amount")->getValue();
        const auto sevenRow = [&](const char* name, VipsImage* in, const ToolkitImage& picture) {
            const double sigma = blurPercent / 100.0 * picture.width();
            measure(
                name, [&](int i) { return setReal(seven[0], "Brightness", brightnessAt(i)); },
                [&, sigma](int i, VipsImage* input, VipsRef& out) {
                    VipsRef brightened;
                    return linearClamped(input, brightened, 1.0, brightnessAt(i) * 2.55) &&
                           VipsOps::blur(brightened.get(), out, sigma);
                },
                in, "linear, clamp, gaussblur at the Blur's sigma (the other five have no counterpart)",
                effects, &picture);
        };
        if (chosen(sevenAtAuto, only))
            sevenRow(sevenAtAuto, rgb.get(), render);
        if (chosen(sevenAtFull, only)) {
            if (!showFull())
                return fail("no picture at Full (100%)");
            sevenRow(sevenAtFull, full.get(), fullRender);
            choice->setCurrentIndex(0);
            settleFor(1000);
        }
        (void)removeEffects(seven);
    }
    // The canvas loses 10 pixels of height a change: its longer side, and with it the render scale, stays.
    // Then it gains 10 pixels of width a change: the longer side grows, so every change renders at another
    // scale, and the layer's box, a share of the canvas, grows with it and enlarges the picture to cover it.
    const char* const canvasHeight = "canvas height -10 px a change";
    if (chosen(canvasHeight, only) || chosen(canvasWidth, only)) {
        const auto size = project.canvasSizeParameter(viewer->frame);
        const auto operation = project.canvasSize();
        if (!size || !operation)
            return fail("no canvas size");
        const auto resizeCanvas = [&](double width, double height) {
            inTransaction([&] {
                size->setAbsoluteValue({width, height});
                parameterChanged(operation, size);
            });
            return true;
        };
        if (chosen(canvasHeight, only)) {
            measure(
                canvasHeight, [&](int i) { return resizeCanvas(6000.0, 4000.0 - 10.0 * i); },
                [&](int i, VipsImage* in, VipsRef& out) { return crop(in, out, kRenderWidth, 800 - 2 * i); },
                rgb.get(), "the render-size picture cut to the new canvas");
            (void)shownAfter([&] { (void)resizeCanvas(6000.0, 4000.0); });
        }
        if (chosen(canvasWidth, only)) {
            measure(
                canvasWidth, [&](int i) { return resizeCanvas(6000.0 + 10.0 * i, 4000.0); },
                [&](int i, VipsImage* in, VipsRef& out) {
                    // The layer's box grows with the canvas: the picture of the render's size enlarged by as
                    // much, cut to the canvas at its new render scale.
                    const double width = 6000.0 + 10.0 * i;
                    VipsRef enlarged;
                    return resize(in, enlarged, width / 6000.0, width / 6000.0) &&
                           crop(enlarged.get(), out, kRenderWidth, int(4000.0 * kRenderWidth / width));
                },
                rgb.get(),
                "the render-size picture enlarged as the layer's box grows, linear, cut to the canvas");
            (void)shownAfter([&] { (void)resizeCanvas(6000.0, 4000.0); });
        }
    }
    // Auto (20 %) and 25 % in turn; libvips makes the render-size picture from the full decoded photograph.
    if (chosen("resolution", only)) {
        QComboBox* choice = viewer->surface->getResolutionChoice();
        if (!choice)
            return fail("no resolution choice");
        measure(
            "resolution choice",
            [&](int i) {
                choice->setCurrentIndex(i % 2 ? 3 : 0);
                return true;
            },
            [&](int i, VipsImage* in, VipsRef& out) {
                const double scale = i % 2 ? 0.25 : 0.2;
                return resize(in, out, scale, scale);
            },
            full.get(), "resize of the decoded full picture, linear");
        choice->setCurrentIndex(0);
        settleFor(1000);
    }

    // "ratio" is the change to paint against libvips on all cores, "work" the effects' own work against it.
    std::printf("\n%-34s %20s %20s %20s %20s %7s %7s %7s %7s\n", "change to paint, ms", "system median/worst",
                "work median/worst", "vips 1 median/worst",
                ("vips " + std::to_string(cores) + " median/worst").c_str(), "ratio", "work", "faults",
                "preempt");
    for (const auto& row : rows)
        std::printf("%-34s %20s %20s %20s %20s %7.1f %7.1f %7.0f %7.0f\n", row.name.c_str(),
                    milliseconds(row.system).c_str(), milliseconds(row.compute).c_str(),
                    milliseconds(row.vipsOne).c_str(), milliseconds(row.vipsAll).c_str(),
                    ratioOf(row.system, row.vipsAll), ratioOf(row.compute, row.vipsAll), row.faults,
                    row.preempted);
    std::printf("load at the end: %s\n", loadAverage().c_str());
    viewer.reset();
    NProcess::MProcess::terminateAllProcesses();
    return 0;
}
