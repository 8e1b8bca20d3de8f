// The canvas at Original Size with the benchmark kit's stack of seven operations (Brightness and Contrast,
// Hue-Saturation-Lightness, Blur, Vignette, Rectangle Border, Text, Circular Mask), as the program has it:
// every plug-in loaded from an installation as its start-up loads them, a photograph of 6000 x 4000 pixels
// (the benchmarks' photographic scene with a sensor's grain, as a JPEG of quality 92) imported into a
// project and shown by the canvas viewer in a 1920 x 1080 window on Qt's offscreen platform, under "Auto",
// zoomed to Original Size: the canvas renders the part it shows at full size.
//
// Each run times, in turn: changes of the Brightness of the first operation, changes of the Blur's amount,
// changes of the amount of an Unsharp Mask put after the Blur (eight operations), each from the change to
// the end of the first paint that shows a new part at full size over all the view (the first sharp paint);
// and pans by one view's width to the first sharp paint of the pixels newly in view. Beside each row
// libvips computes the same operations (tools/VipsStack.h) on the part of the photograph the canvas renders
// for the view (what the view shows and the Blur's reach about it), from the decoded photograph in
// floats, into memory touched before the clock, as many times, at as many threads as the program's pool has,
// in the same process. The runs take turns, canvas and libvips, so that the machine's load falls on both.
//
// Of the last change of each row in each run: how sharp the first sharp paint is against the "Full (100%)"
// render of the frame at the same place (the variance of the Laplacian of the grey, over the view), and how
// far the view differs from that render once it has rested a second (the largest difference of a sample, in
// levels of 8 bits).
//
//   zavrek-original-size-bench [--runs=N] [--changes=N] [--blur=PERCENT]
//
// --blur sets the Blur's amount in percent of the frame's width (the effect's default, 1, unless given).
// Not a test.

#include "CanvasViewerWindow.h"
#include "Core/ThreadPool.h"
#include "CoreUi/UiDrawableSurface.h"
#include "EventLoopWaits.h"
#include "InstalledImagePlugins.h"
#include "Media/MImage.h"
#include "Model/MCompositionFrame.h"
#include "Model/OComposeCompositionFrame.h"
#include "PluginInstallation.h"
#include "Process/MDoubleParameter.h"
#include "Process/MOperationContext.h"
#include "Process/MOperationSequence.h"
#include "Process/MOperationTask.h"
#include "Process/MProcess.h"
#include "Process/MTextParameter.h"
#include "ProgramPlugins.h"
#include "Reflection/MObjectFactory.h"
#include "Reflection/MObjectVector.h"
#include "Reflection/MTransactionManager.h"
#include "TestPictures.h"
#include "tools/PhotoScene.h"
#include "tools/Spread.h"
#include "tools/VipsAnchors.h"
#include "tools/VipsStack.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QImage>
#include <QPaintEvent>
#include <QPointer>
#include <QScrollBar>

#include <jpeglib.h>

#include <algorithm>
#include <clocale>
#include <cmath>
#include <csetjmp>
#include <cstdio>
#include <cstdlib>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

using namespace ZavrekBench;
using EventLoopWaits::settleFor;
using EventLoopWaits::waitUntil;
using NMedia::ToolkitImage;
using NReflection::MObjectFactory;

namespace {

constexpr const char* kProduct = "ORIGINALSIZEBENCH";
constexpr int kWidth = 6000;
constexpr int kHeight = 4000;

int fail(const std::string& what)
{
    std::fprintf(stderr, "original size: %s\n", what.c_str());
    return 1;
}

// Watches the paints of the canvas's viewport: the time at the end of the first paint that shows a detail
// at full size over all the view, other than the one shown when the watch started.
class SharpPaint : public QObject
{
public:
    explicit SharpPaint(CoreUi::UiDrawableSurface* surface) : m_surface(surface)
    {
        surface->viewport()->installEventFilter(this);
    }
    ~SharpPaint() override
    {
        if (m_surface)
            m_surface->viewport()->removeEventFilter(this);
    }
    void start(QElapsedTimer& clock)
    {
        m_clock = &clock;
        const QImage* before = sharpDetail();
        m_before = before ? before->cacheKey() : 0;
        m_painted = -1;
    }
    bool painted() const { return m_painted >= 0; }
    double milliseconds() const { return m_painted; }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (event->type() != QEvent::Paint || m_inPaint)
            return false;
        const QImage* shown = sharpDetail();
        m_inPaint = true;
        (void)QCoreApplication::sendEvent(watched, event);
        m_inPaint = false;
        if (m_clock && m_painted < 0 && shown && shown->cacheKey() != m_before)
            m_painted = double(m_clock->nsecsElapsed()) / 1e6;
        return true;
    }

private:
    // The newest detail when it is at full size and holds all the view shows of the picture.
    const QImage* sharpDetail() const
    {
        QRectF place;
        float scale = 0.0f;
        const QImage* detail = m_surface->getNewestDetail(&place, &scale);
        const QRectF picture(QPointF(), QSizeF(m_surface->getImageSize()));
        if (!detail || scale != 1.0f ||
            !place.adjusted(-0.5, -0.5, 0.5, 0.5).contains(m_surface->visibleSceneRect() & picture))
            return nullptr;
        return detail;
    }

    QPointer<CoreUi::UiDrawableSurface> m_surface;
    QElapsedTimer* m_clock = nullptr;
    // A new part is a new picture, whose key no picture had before, also where it lies at the address of
    // one dropped before it.
    qint64 m_before = 0;
    double m_painted = -1;
    bool m_inPaint = false;
};

// libjpeg's decode of the whole file into interleaved 8-bit rows.
struct JpegFailure
{
    jpeg_error_mgr manager;
    std::jmp_buf jump;
};

bool decodeJpeg(const std::string& path, std::vector<unsigned char>& samples, int& width, int& height)
{
    std::FILE* file = std::fopen(path.c_str(), "rb");
    if (!file)
        return false;
    jpeg_decompress_struct info{};
    JpegFailure failure{};
    info.err = jpeg_std_error(&failure.manager);
    failure.manager.error_exit = [](j_common_ptr common) {
        std::longjmp(reinterpret_cast<JpegFailure*>(common->err)->jump, 1);
    };
    if (setjmp(failure.jump)) {
        jpeg_destroy_decompress(&info);
        std::fclose(file);
        return false;
    }
    jpeg_create_decompress(&info);
    jpeg_stdio_src(&info, file);
    (void)jpeg_read_header(&info, TRUE);
    (void)jpeg_start_decompress(&info);
    width = int(info.output_width);
    height = int(info.output_height);
    const std::size_t stride = std::size_t(width) * info.output_components;
    samples.resize(stride * std::size_t(height));
    while (info.output_scanline < info.output_height) {
        JSAMPROW row = samples.data() + stride * info.output_scanline;
        (void)jpeg_read_scanlines(&info, &row, 1);
    }
    (void)jpeg_finish_decompress(&info);
    jpeg_destroy_decompress(&info);
    std::fclose(file);
    return true;
}

// The frame at full size, whole, as the "Full (100%)" resolution renders it.
NMedia::MImage::Shared fullRender(const NModel::MCompositionFrame::Shared& frame)
{
    auto task = NProcess::OComposeCompositionFrame::createTask(frame->createSnapshot(), true, nullptr);
    auto context = task->getOperationContext();
    (void)context->setFrameScaleValue(1.0f);
    (void)context->setIsPreviewValue(true);
    task->setFromToPass(0, 1);
    if (!task->execute())
        return nullptr;
    const auto results = NReflection::MObjectVector::Cast(task->getOutputObject());
    return results && results->getItemCount() > 0 ? NMedia::MImage::Cast(results->getItem(0)) : nullptr;
}

// What the view shows over the picture, and the full render's pixels at the same place, as grey rows of
// 8-bit levels (the screen's rounding).
struct Views
{
    int width = 0;
    int height = 0;
    std::vector<float> shown;
    std::vector<float> full;
    int largestDifference = 0;
};

Views viewsOf(CoreUi::UiDrawableSurface& surface, const NMedia::MImage& full)
{
    Views views;
    const QImage seen = surface.viewport()->grab().toImage().convertToFormat(QImage::Format_RGB32);
    const QPointF corner = surface.viewportTransform().inverted().map(QPointF(0, 0));
    const float r = surface.getResolutionFactor();
    const int left = int(std::lround(corner.x() / r));
    const int top = int(std::lround(corner.y() / r));
    const auto& pixels = *static_cast<const ToolkitImage*>(full.getImage());
    // Only the screen's pixels over the picture.
    const int width = std::min(seen.width(), pixels.width() - left);
    const int height = std::min(seen.height(), pixels.height() - top);
    views.width = width;
    views.height = height;
    for (int y = 0; y < height; ++y) {
        const auto* row = reinterpret_cast<const QRgb*>(seen.constScanLine(y));
        for (int x = 0; x < width; ++x) {
            const QRgb pixel = row[x];
            const int screen[3] = {qRed(pixel), qGreen(pixel), qBlue(pixel)};
            float grey = 0.0f;
            float rendered = 0.0f;
            for (int c = 0; c < 3; ++c) {
                const int level = int(std::lround(std::clamp(pixels(left + x, top + y, 0, c), 0.0f, 255.0f)));
                // Where the picture is transparent the screen shows the canvas behind it: left out.
                const float alpha = pixels.spectrum() > 3 ? pixels(left + x, top + y, 0, 3) : 255.0f;
                if (alpha >= 254.5f)
                    views.largestDifference = std::max(views.largestDifference, std::abs(screen[c] - level));
                grey += float(screen[c]);
                rendered += float(level) * alpha / 255.0f;
            }
            views.shown.push_back(grey / 3.0f);
            views.full.push_back(rendered / 3.0f);
        }
    }
    return views;
}

double laplacianVariance(const std::vector<float>& grey, int width, int height)
{
    double sum = 0.0;
    double squares = 0.0;
    long count = 0;
    for (int y = 1; y + 1 < height; ++y)
        for (int x = 1; x + 1 < width; ++x) {
            const std::size_t i = std::size_t(y) * width + x;
            const double value =
                4.0 * grey[i] - grey[i - 1] - grey[i + 1] - grey[i - std::size_t(width)] - grey[i + width];
            sum += value;
            squares += value * value;
            ++count;
        }
    if (count == 0)
        return 0.0;
    const double mean = sum / double(count);
    return squares / double(count) - mean * mean;
}

template <class T> std::shared_ptr<T> fieldOf(const NProcess::MOperation::Shared& operation, const char* name)
{
    return std::dynamic_pointer_cast<T>(operation->getField(name));
}

struct Row
{
    std::string name;
    // Of each run: the median change to the first sharp paint, libvips's median, and of all changes the
    // slowest; how sharp the view is against the full render, and how far it differs once rested.
    std::vector<double> medians;
    std::vector<double> vips;
    double slowest = 0.0;
    std::vector<double> sharpness;
    std::vector<int> rested;
    std::vector<std::string> loads;
};

std::string spreadText(const std::vector<double>& values, double unit)
{
    if (values.empty())
        return "-";
    const Spread spread = spreadOf(values);
    char text[64];
    std::snprintf(text, sizeof text, "%.1f (%.1f-%.1f)", spread.median * unit, spread.fastest * unit,
                  spread.slowest * unit);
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
    int runs = 5;
    int changes = 20;
    double blurPercent = -1.0;
    for (int i = 1; i < argc; ++i) {
        const std::string argument = argv[i];
        if (argument.rfind("--runs=", 0) == 0)
            runs = std::max(1, std::atoi(argument.c_str() + 7));
        else if (argument.rfind("--changes=", 0) == 0)
            changes = std::max(2, std::atoi(argument.c_str() + 10));
        else if (argument.rfind("--blur=", 0) == 0)
            blurPercent = std::atof(argument.c_str() + 7);
    }
    const int threads = NCore::ThreadPool::Singleton().getThreadCount();
    std::printf("the program's pool and libvips at %d threads; load at the start: %s\n", threads,
                loadAverage().c_str());
    if (!startVips(argv[0]))
        return fail("libvips did not start");
    setVipsThreads(threads);

    const PluginInstallation::ScratchHome home;
    std::string error;
    if (!ProgramPlugins::load(home.folder(), kProduct, error))
        return fail(error);
    const std::string picture = home.folder() + "Photo.jpg";
    {
        const ToolkitImage scene = photoScene(kWidth, kHeight, 3, 6.0f);
        if (!ZavrekTest::writeJpeg(
                picture, kWidth, kHeight, ZavrekTest::JpegColours::Rgb,
                [&](unsigned x, unsigned y, unsigned c) {
                    return unsigned(scene(int(x), int(y), 0, int(c)) + 0.5f);
                },
                92))
            return fail("no picture");
    }
    InstalledImagePlugins::ImageDocumentProject project;
    if (!InstalledImagePlugins::ImageDocumentProject::import(picture, project))
        return fail("the photograph was not imported");
    CanvasViewerWindow::Window window;
    if (!CanvasViewerWindow::open(project, QSize(1920, 1080), window))
        return fail("no canvas window");
    std::unique_ptr<QWidget> owner(window.viewer);
    window.viewer->getWidget()->setDataObject(window.frame);
    CoreUi::UiDrawableSurface* surface = window.surface;
    if (!waitUntil([&] { return surface->getImage() != nullptr; }, 60000))
        return fail("no first picture");

    // The seven operations as the kit sets them: Brightness 10, a hue turn of 10, the words "TARNE", the
    // others as they are added.
    std::vector<NProcess::MOperation::Shared> seven;
    for (const char* type : {"OImageBrightness", "OImageHSL", "OImageBlur", "OImageVignette",
                             "OImageRectBorder", "OImageText", "OImageEllipseMask"})
        seven.push_back(NProcess::MOperation::Cast(MObjectFactory::Singleton()->createObject(type)));
    if (std::find(seven.begin(), seven.end(), nullptr) != seven.end())
        return fail("no stack of seven");
    fieldOf<NProcess::MDoubleParameter>(seven[0], "Brightness")->setValue(10.0);
    fieldOf<NProcess::MDoubleParameter>(seven[1], "Hue")->setValue(10.0);
    fieldOf<NProcess::MTextParameter>(seven[5], "Text")->setValue("TARNE");
    const auto blurAmount = fieldOf<NProcess::MDoubleParameter>(seven[2], "Amount");
    if (blurPercent >= 0.0)
        blurAmount->setValue(blurPercent);
    blurPercent = blurAmount->getValue();
    const auto sharpen =
        NProcess::MOperation::Cast(MObjectFactory::Singleton()->createObject("OImageUnsharpMask"));
    if (!sharpen)
        return fail("no Unsharp Mask");
    auto* transactions = NReflection::MTransactionManager::Singleton().get();
    int transaction = 9000;
    const auto sequence = project.document->getOperationSequence();
    const auto edit = [&](const std::function<void()>& change) {
        (void)transactions->beginTransaction(project.model, ++transaction);
        change();
        (void)transactions->endTransaction(project.model, transaction);
    };
    edit([&] {
        for (const auto& operation : seven)
            (void)project.document->addOperation(operation);
    });
    // At Zoom Fit, once the view has rested: the tones of the picture against the "Full (100%)" render's,
    // and against the frame rendered at the picture's resolution with its own figures.
    settleFor(3000);
    {
        const auto full = fullRender(window.frame);
        const QImage* shown = surface->getImage();
        if (!full || !shown)
            return fail("no picture at Zoom Fit");
        const auto meanOf = [](const ToolkitImage& pixels) {
            double sum = 0.0;
            for (int c = 0; c < 3; ++c)
                for (int y = 0; y < pixels.height(); ++y)
                    for (int x = 0; x < pixels.width(); ++x)
                        sum += double(pixels(x, y, 0, c)) *
                               (pixels.spectrum() > 3 ? pixels(x, y, 0, 3) / 255.0 : 1.0);
            return sum / (3.0 * double(pixels.width()) * double(pixels.height()));
        };
        double shownSum = 0.0;
        const QImage rgb = shown->convertToFormat(QImage::Format_ARGB32);
        for (int y = 0; y < rgb.height(); ++y)
            for (int x = 0; x < rgb.width(); ++x) {
                const QRgb pixel = reinterpret_cast<const QRgb*>(rgb.constScanLine(y))[x];
                shownSum += (qRed(pixel) + qGreen(pixel) + qBlue(pixel)) * qAlpha(pixel) / 255.0;
            }
        std::printf(
            "Zoom Fit at rest: the mean of what the canvas shows (%d x %d) %.1f, of the \"Full (100%%)\" "
            "render %.1f\n",
            rgb.width(), rgb.height(), shownSum / (3.0 * rgb.width() * rgb.height()),
            meanOf(*static_cast<const ToolkitImage*>(full->getImage())));
    }
    surface->zoomActual();
    // The view over the middle of the photograph.
    surface->horizontalScrollBar()->setValue(
        (surface->horizontalScrollBar()->minimum() + surface->horizontalScrollBar()->maximum()) / 2);
    surface->verticalScrollBar()->setValue(
        (surface->verticalScrollBar()->minimum() + surface->verticalScrollBar()->maximum()) / 2);
    settleFor(3000);
    SharpPaint watch(surface);

    // libvips's input: the decoded photograph in floats, and the part of it the canvas renders for the
    // view, with the Blur's reach about it (libvips's Gaussian is cut at about 3.3 sigma).
    std::vector<unsigned char> samples;
    int width = 0;
    int height = 0;
    VipsRef full;
    if (!decodeJpeg(picture, samples, width, height))
        return fail("the photograph did not decode");
    {
        VipsRef bytes = vipsCopyOfBytes(samples.data(), samples.size(), width, height, 3);
        if (!bytes || !computeInMemory(VipsOps::toFloat, bytes.get(), &full))
            return fail("no photograph for libvips");
    }
    // The part of the photograph the canvas renders for the view, with the Blur's reach about it: where it
    // lies and its pixels, cut out before the clock.
    const auto partFor = [&](double sigma, VipsStack& stack, VipsRef& part) {
        const QRectF visible = surface->visibleSceneRect();
        const float r = surface->getResolutionFactor();
        const int margin = int(std::ceil(3.3 * sigma));
        const int x0 = std::max(0, int(visible.left() / r) - margin);
        const int y0 = std::max(0, int(visible.top() / r) - margin);
        const int x1 = std::min(width, int(std::ceil(visible.right() / r)) + margin);
        const int y1 = std::min(height, int(std::ceil(visible.bottom() / r)) + margin);
        stack.x = x0;
        stack.y = y0;
        stack.frameWidth = width;
        stack.frameHeight = height;
        return computeInMemory(
            [&](VipsImage* in, VipsRef& out) { return vipsArea(in, out, x0, y0, x1 - x0, y1 - y0); },
            full.get(), &part);
    };
    TouchedMemory written(std::size_t(3200) * 2400 * 3 * sizeof(float));

    const double sigma = blurPercent / 100.0 * kWidth;
    const auto sharpenSigma = [&] {
        return fieldOf<NProcess::MDoubleParameter>(sharpen, "Radius")->getValue() * 100.0;
    };
    std::printf(
        "the stack: Brightness 10, a hue turn of 10, Blur %.2f %% (sigma %.1f px at full size), Vignette, "
        "Rectangle Border, Text, Circular Mask; at Original Size, a view of %d x %d at resolution %d %%\n",
        blurPercent, sigma, surface->viewport()->width(), surface->viewport()->height(),
        surface->getResolution());

    // A row: the change of step i (change(i)), and the stack libvips computes for it (setUp(i, stack)).
    struct Kind
    {
        const char* name;
        std::function<bool(int)> change;
        std::function<void(int, VipsStack&)> setUp;
        bool sharpened = false;
        // Between two changes.
        int pause = 60;
    };
    const auto brightnessAt = [](int i) { return 10.0 + (i % 2 ? 1.0 : -1.0) * (1.0 + i % 9); };
    const auto blurAt = [&](int i) { return blurPercent * (1.0 + 0.02 * (1 + i % 9) * (i % 2 ? 1 : -1)); };
    const auto sharpnessAt = [](int i) { return 0.15 + 0.01 * (1 + i % 9) * (i % 2 ? 1 : -1); };
    const auto setReal = [&](const NProcess::MOperation::Shared& operation, const char* name, double value) {
        return bool(project.setReal(window.frame, operation, name, value, ++transaction));
    };
    const std::vector<Kind> kinds = {
        {"Brightness change", [&](int i) { return setReal(seven[0], "Brightness", brightnessAt(i)); },
         [&](int i, VipsStack& stack) { stack.brightness = brightnessAt(i); }},
        {"Blur amount change", [&](int i) { return setReal(seven[2], "Amount", blurAt(i)); },
         [&](int i, VipsStack& stack) { stack.sigma = blurAt(i) / 100.0 * kWidth; }},
        {"Unsharp Mask amount change", [&](int i) { return setReal(sharpen, "Sharpness", sharpnessAt(i)); },
         [&](int i, VipsStack& stack) {
             stack.sharpenSigma = sharpenSigma();
             stack.sharpenAmount = sharpnessAt(i) * 10.0;
         },
         true},
        // Right and back in turn, the kept parts dropped first so that each shows pixels the canvas has not
        // rendered; libvips computes the stack on the part newly rendered.
        {"pan by one view",
         [&](int i) {
             surface->clearDetails();
             QScrollBar* across = surface->horizontalScrollBar();
             across->setValue(across->value() + (i % 2 ? 1 : -1) * surface->viewport()->width());
             return true;
         },
         [](int, VipsStack&) {}, false, 300},
    };
    std::map<std::string, Row> rows;
    std::vector<std::string> order;
    const auto rowOf = [&](const std::string& name) -> Row& {
        if (!rows.count(name))
            order.push_back(name);
        Row& row = rows[name];
        row.name = name;
        return row;
    };
    // How sharp the view is against the full render at the same place, then how far it differs from it
    // once it has rested.
    const auto sample = [&](Row& row) {
        const auto rendered = fullRender(window.frame);
        if (!rendered)
            return;
        const Views first = viewsOf(*surface, *rendered);
        const double own = laplacianVariance(first.full, first.width, first.height);
        row.sharpness.push_back(own > 0.0 ? laplacianVariance(first.shown, first.width, first.height) / own
                                          : 0.0);
        settleFor(1000);
        row.rested.push_back(viewsOf(*surface, *rendered).largestDifference);
    };
    const auto timedChange = [&](const std::function<bool()>& change) {
        QElapsedTimer clock;
        clock.start();
        watch.start(clock);
        if (!change() || !waitUntil([&] { return watch.painted(); }, 20000))
            return -1.0;
        return watch.milliseconds() / 1e3;
    };
    for (int run = 1; run <= runs; ++run) {
        for (const Kind& kind : kinds) {
            Row& row = rowOf(kind.name);
            if (kind.sharpened) {
                // After the Blur: the operations after it go and come back after the Unsharp Mask.
                edit([&] {
                    for (std::size_t k = 3; k < seven.size(); ++k)
                        (void)sequence->removeOperation(seven[k]);
                    (void)project.document->addOperation(sharpen);
                    for (std::size_t k = 3; k < seven.size(); ++k)
                        (void)project.document->addOperation(seven[k]);
                });
                settleFor(2000);
            }
            row.loads.push_back(loadAverage());
            std::vector<double> times;
            for (int i = 1; i <= changes; ++i) {
                const double seconds = timedChange([&] { return kind.change(i); });
                if (seconds < 0)
                    return fail(std::string(kind.name) + ": no sharp paint within 20 s");
                times.push_back(seconds);
                row.slowest = std::max(row.slowest, seconds);
                settleFor(i == changes ? 0 : kind.pause);
            }
            row.medians.push_back(spreadOf(times).median);
            sample(row);
            // libvips on the part the canvas rendered, as many times.
            VipsStack stack;
            stack.brightness = 10.0;
            stack.hue = 10.0;
            stack.sigma = sigma;
            VipsRef part;
            if (!partFor(std::max(sigma, blurAt(1) / 100.0 * kWidth), stack, part))
                return fail("no part for libvips");
            std::vector<double> vipsTimes;
            for (int i = 1; i <= changes; ++i) {
                kind.setUp(i, stack);
                if (!kind.sharpened)
                    stack.sharpenAmount = 0.0;
                QElapsedTimer clock;
                clock.start();
                if (!computeInMemory([&](VipsImage* in, VipsRef& out) { return vipsStack(in, out, stack); },
                                     part.get(), nullptr, &written))
                    return fail("libvips's stack failed");
                vipsTimes.push_back(double(clock.nsecsElapsed()) / 1e9);
            }
            row.vips.push_back(spreadOf(vipsTimes).median);
            if (kind.sharpened) {
                edit([&] { (void)sequence->removeOperation(sharpen); });
                settleFor(2000);
            }
        }
        std::printf("run %d of %d done, load %s\n", run, runs, loadAverage().c_str());
    }

    std::printf("\n%-28s %22s %10s %22s %16s %22s %10s\n", "change to first sharp paint", "median ms (runs)",
                "worst ms", "libvips ms (runs)", "ratio (median)", "sharpness vs Full", "rested");
    for (const auto& name : order) {
        const Row& row = rows[name];
        const double ratio = spreadOf(row.medians).median / spreadOf(row.vips).median;
        int worstRested = 0;
        for (const int difference : row.rested)
            worstRested = std::max(worstRested, difference);
        std::printf("%-28s %22s %10.1f %22s %16.2f %22s %7d lv\n", name.c_str(),
                    spreadText(row.medians, 1e3).c_str(), row.slowest * 1e3,
                    spreadText(row.vips, 1e3).c_str(), ratio, spreadText(row.sharpness, 1.0).c_str(),
                    worstRested);
    }
    for (const auto& name : order) {
        std::printf("%s, load at each run's start:", name.c_str());
        for (const auto& load : rows[name].loads)
            std::printf(" [%s]", load.c_str());
        std::printf("\n");
    }
    std::printf("load at the end: %s\n", loadAverage().c_str());
    owner.reset();
    NProcess::MProcess::terminateAllProcesses();
    return 0;
}
