// Times every effect of the effects plug-in on one 24-megapixel float picture (6000 x 4000, three
// channels, a photograph's content), one picture at a time as the task engine runs it, beside three
// yardsticks measured in the same process on the same picture:
//
// - libvips through its C API, doing the same arithmetic where it has the operations for it, on one thread
//   and on all threads (its thread count set for each, its operation cache off, the result computed into
//   memory that was touched before any timing, as the system's frame was; no start-up, no file). The
//   picture is handed over once, before any timing, as an interleaved copy of the same values. Each row
//   names what libvips does and, in "diff max/mean", how far its picture is from the system's (in levels of
//   0 ... 255); where the two cannot compute exactly the same the comment at the row says why. The ratio
//   to quote is "/vipsAll": the system's pool and libvips each on as many threads as the machine has cores.
//   Beside them, "vips first": libvips on all threads as the anchors first stood (its result in fresh
//   memory, the blur stretched to the input's range in two more passes, the unsharp mask's range found in
//   two passes, the clamp by absolute values, the distortions by a map made before from the system's own),
//   with its ratio "/first".
// - memcpy of the bytes the effect must at least read and write (the frame in and the frame out), on one
//   thread and on all threads: the bound of a pass over the picture.
//
// The runs are interleaved (the system, libvips on one thread, on all threads, first, memcpy on one, on
// all, then again) so that a change of the machine's load touches every column alike; each figure is the
// median of the rounds (5 by default), with the spread (slowest less fastest, in percent of the median). The
// load of the machine is printed with every row.
//
//   zavrek-effect-bench [width height] [--only=name,name...] [--rounds=N]
//
// --only keeps the rows whose label contains one of the names. Not a test: it takes many minutes and a few
// gigabytes.

#include "EffectRuns.h"
#include "ImageEffect/BlendModes.h"
#include "ImageEffect/MRGBCurves.h"
#include "ImageEffect/OImageColorCurves.h"
#include "Media/MImage.h"
#include "Media/Toolkit/ImageToolkit.h"
#include "Process/MCubicSpline.h"
#include "Process/MOperation.h"
#include "Process/MStringChoiceParameter.h"
#include "Reflection/MObjectFactory.h"
#include "tools/PhotoScene.h"
#include "tools/Spread.h"
#include "tools/VipsAnchors.h"
#include "tools/WallClock.h"

#include <unistd.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <functional>
#include <string>
#include <thread>
#include <vector>

using namespace EffectRuns;
using namespace ZavrekBench;

namespace {

// What libvips computes for a row; empty where it has no counterpart.
using Anchor = std::function<bool(VipsImage* in, VipsRef& out)>;

struct Effect
{
    const char* type;
    std::function<void(const MOperation::Shared&)> setUp;
    Anchor vips;
    // What the libvips column computes, as printed.
    std::string vipsText;
    // The row's label where it differs from the type (a second setting of one effect).
    std::string label = {};
    // Run on the frame with an opaque alpha plane, for the effects that work on the outline.
    bool alpha = false;
    // A distortion whose first anchor resampled by a map made before from the system's own distortion.
    bool firstByMap = false;
};

MOperation::Shared createEffect(const Effect& effect)
{
    const auto type = NReflection::MObjectFactory::getClass(effect.type);
    const auto operation = type ? MOperation::Cast(type->createObject()) : nullptr;
    if (operation && effect.setUp)
        effect.setUp(operation);
    return operation;
}

// A curve of every colour channel of the RGB curves bent up through the middle, so that the curves map
// every sample.
void bendCurves(const MOperation::Shared& operation)
{
    const auto curves = NImage::OImageColorCurves::Cast(operation);
    const auto rgb = curves ? NImage::MRGBCurves::Cast(curves->getCurves()->getItem(0)) : nullptr;
    if (!rgb)
        return;
    for (int position = 1; position <= 4; ++position)
        if (const auto spline = NProcess::MCubicSpline::Cast(rgb->getChannelCurve(position)))
            spline->setKnot(1, 127.5, 160.0);
}

// The bent curve as the curves map a sample, limited to the range as they limit it.
std::function<double(double)> bentCurve()
{
    const auto spline = NImage::MColorCurve::createChannelCurve("bent", 0.0f, 255.0f, {255, 255, 255, 255});
    spline->setKnot(1, 127.5, 160.0);
    return [spline](double x) {
        double y = x;
        if (!spline->getValue(std::min(255.0, x), y))
            y = x;
        return std::clamp(y, 0.0, 255.0);
    };
}

// The copy of a picture that one run of the system changes in place; made before the timing.
struct Timed
{
    double seconds = -1;
    ToolkitImage result;
};

Timed timeSystem(const MOperation::Shared& operation, const ToolkitImage& frame, bool keep)
{
    void* copy = new ToolkitImage(frame);
    const auto image = MImage::Create(copy);
    Timed timed;
    const auto start = Clock::now();
    if (!runOn(operation, image))
        return timed;
    timed.seconds = secondsSince(start);
    if (keep)
        timed.result = *static_cast<ToolkitImage*>(image->getImage());
    return timed;
}

// libvips's run on that many threads, into the touched memory when it is given, else into fresh memory.
double timeVips(const Anchor& anchor, VipsImage* in, int threads, VipsRef* result, TouchedMemory* into)
{
    setVipsThreads(threads);
    const auto start = Clock::now();
    if (!computeInMemory(anchor, in, result, into))
        return -1;
    return secondsSince(start);
}

// memcpy of the bytes on as many threads, each a band of its own; the target was written before, so that
// no page is fresh.
double timeCopy(const float* from, float* to, std::size_t count, unsigned threads)
{
    const auto start = Clock::now();
    std::vector<std::thread> workers;
    for (unsigned t = 0; t < threads; ++t) {
        const std::size_t first = count * t / threads;
        const std::size_t last = count * (t + 1) / threads;
        workers.emplace_back([=] { std::memcpy(to + first, from + first, (last - first) * sizeof(float)); });
    }
    for (auto& worker : workers)
        worker.join();
    return secondsSince(start);
}

// The largest and the mean difference between the two pictures' colour samples, as "largest/mean"; "-"
// when they differ in size.
std::string difference(const ToolkitImage& ours, const ToolkitImage& theirs)
{
    if (ours.width() != theirs.width() || ours.height() != theirs.height())
        return "-";
    double largest = 0;
    double sum = 0;
    const int channels = std::min({ours.spectrum(), theirs.spectrum(), 3});
    for (int c = 0; c < channels; ++c) {
        const float* a = ours.data(0, 0, 0, c);
        const float* b = theirs.data(0, 0, 0, c);
        for (std::size_t i = 0, n = std::size_t(ours.width()) * ours.height(); i < n; ++i) {
            const double d = std::abs(double(a[i]) - double(b[i]));
            largest = std::max(largest, d);
            sum += d;
        }
    }
    char text[32];
    std::snprintf(text, sizeof text, "%.3g/%.2g", largest,
                  sum / (double(ours.width()) * ours.height() * channels));
    return text;
}

// The map that makes libvips' resampling move the pixels as the distortion does: the distortion run on a
// picture whose first two channels are each pixel's own x and y, so that what it samples there is the
// position it took each pixel from.
VipsRef mapOf(const Effect& effect, int width, int height)
{
    const auto operation = createEffect(effect);
    if (!operation)
        return VipsRef();
    ToolkitImage coordinates(static_cast<unsigned>(width), static_cast<unsigned>(height), 1, 3, 0.0f);
    cimg_forXY(coordinates, x, y)
    {
        coordinates(x, y, 0, 0) = float(x);
        coordinates(x, y, 0, 1) = float(y);
    }
    const ToolkitImage moved = runOnce(operation, coordinates);
    if (moved.width() != width || moved.height() != height || moved.spectrum() < 2)
        return VipsRef();
    return vipsCopyOf(moved, 2);
}

std::string figure(const Spread& spread)
{
    if (spread.empty())
        return "-";
    char text[48];
    std::snprintf(text, sizeof text, "%.3f ±%.0f%%", spread.median, spread.percent() / 2.0);
    return text;
}

std::string ratio(const Spread& ours, const Spread& anchor)
{
    if (ours.empty() || anchor.empty() || anchor.median <= 0)
        return "-";
    char text[24];
    std::snprintf(text, sizeof text, "%.2f", ours.median / anchor.median);
    return text;
}

} // namespace

int main(int argc, char** argv)
{
    std::vector<std::string> positional;
    std::vector<std::string> only;
    int rounds = 5;
    for (int i = 1; i < argc; ++i) {
        const std::string argument = argv[i];
        if (argument.rfind("--only=", 0) == 0)
            only = namesOf(argument.substr(7));
        else if (argument.rfind("--rounds=", 0) == 0)
            rounds = std::max(1, std::atoi(argument.c_str() + 9));
        else
            positional.push_back(argument);
    }
    const int width = positional.size() >= 2 ? std::atoi(positional[0].c_str()) : 6000;
    const int height = positional.size() >= 2 ? std::atoi(positional[1].c_str()) : 4000;
    const unsigned cores = static_cast<unsigned>(std::max(1L, sysconf(_SC_NPROCESSORS_ONLN)));

    if (!definePackages("EFFECTBENCH", "Effect benchmark")) {
        std::fprintf(stderr, "The packages could not be defined.\n");
        return 1;
    }
    if (!startVips(argv[0]))
        return 1;

    const ToolkitImage frame = photoScene(width, height, 3, 6.0f);
    ToolkitImage opaque = frame.get_channels(0, 3);
    opaque.get_shared_channel(3).fill(255.0f);
    const VipsRef in = vipsCopyOf(frame, 3);
    if (!in)
        return 1;

    // 1 % of the width: the blur's default amount, 60 pixels of sigma on the full picture.
    const double sigma = width / 100.0;
    const VipsRef table = VipsOps::curveTable(bentCurve());
    using namespace VipsOps;
    // The other distortions: libvips resamples by a map made beforehand from the system's own distortion,
    // so its time leaves out working out where each pixel comes from; it resamples bilinearly.
    const Anchor resample = [](VipsImage*, VipsRef&) { return false; };
    // The blur at a sigma in pixels: libvips convolves with a cut Gaussian where the system runs a
    // recursive (Deriche) filter and stretches its result back to the input's range as it writes it.
    const auto blurOf = [width](double pixels, const std::string& text, const std::string& label) {
        return Effect{"OImageBlur",
                      [=](const MOperation::Shared& e) { setReal(e, "Amount", pixels / width * 100.0); },
                      [=](VipsImage* i, VipsRef& o) { return blur(i, o, pixels); },
                      "gaussblur sigma " + text + " float", "OImageBlur sigma " + label};
    };
    // The twirl's own map, worked out by libvips: the system's twirl turns the angle about the centre by
    // 2 pi Amount times the distance's share of the farthest corner's, times the width over the height
    // (its polar picture has a column a share of the radius and a row a share of the circle), and takes
    // the distance to the truncated corner's.
    const auto twirlOf = [width, height](VipsImage* i, VipsRef& o) {
        const double cx = 0.5 * width;
        const double cy = 0.5 * height;
        const double corner = std::hypot(cx, cy);
        const double amount = 2.0; // the twirl's default
        return twirl(i, o, cx, cy, 360.0 * amount * width / (height * corner), std::trunc(corner) / corner);
    };
    const std::vector<Effect> effects = {
        // The sigmas a user sets on a photograph, 0.5 to 5 pixels: the blur's headline.
        blurOf(0.5, "0.5", "0.5"),
        blurOf(1.0, "1", "1"),
        blurOf(2.0, "2", "2"),
        blurOf(5.0, "5", "5"),
        // The default amount, where the recursive filter costs what it costs at any sigma and the cut
        // kernel grows with it.
        blurOf(sigma, std::to_string(int(sigma)), std::to_string(int(sigma)) + " (default)"),
        {"OImageLinearBlur", nullptr, nullptr, ""},
        {"OImageEqualize", nullptr, nullptr, ""},
        {"OImageInvert", nullptr, negative, "max, then linear -1 max"},
        {"OImageAutoLevels", nullptr, nullptr, ""},
        {"OImageAutoColor", nullptr, nullptr, ""},
        // The system's Contrast of 0 still bends the samples by a curve of gain 0.1, within 0.05 of a
        // level of the identity: libvips does the brightness alone.
        {"OImageBrightness", [](const MOperation::Shared& e) { setReal(e, "Brightness", 10); },
         [](VipsImage* i, VipsRef& o) { return linearClamped(i, o, 1.0, 25.5); }, "linear 1 25.5, clamp"},
        {"OImageUnsharpMask", nullptr, [](VipsImage* i, VipsRef& o) { return unsharpMask(i, o, 5.0, 1.5); },
         "min, max, gaussblur 5, x + 1.5 (x - blur), clamp"},
        {"OImageColorBoost", nullptr, nullptr, ""},
        // A box of 3 pixels (0.05 % of 6000). The toolkit repeats the edge pixels; so does libvips.
        {"OImageErode", [=](const MOperation::Shared& e) { setReal(e, "Size", 3.0 / width * 100.0); },
         [](VipsImage* i, VipsRef& o) { return rank(i, o, 3, 3, 0); }, "rank 3 x 3, minimum"},
        {"OImageDilate", [=](const MOperation::Shared& e) { setReal(e, "Size", 3.0 / width * 100.0); },
         [](VipsImage* i, VipsRef& o) { return rank(i, o, 3, 3, 8); }, "rank 3 x 3, maximum"},
        // Offset 0 and gamma 1 leave the samples as they are.
        {"OImageExposure", [](const MOperation::Shared& e) { setReal(e, "Exposure", 1.2); },
         [](VipsImage* i, VipsRef& o) { return linearClamped(i, o, 1.2, 0.0); }, "linear 1.2 0, clamp"},
        {"OImageVibrance", [](const MOperation::Shared& e) { setReal(e, "Amount", 0.5); }, nullptr, ""},
        {"OImageHSL", [](const MOperation::Shared& e) { setReal(e, "Hue", 30); }, nullptr, ""},
        {"OImageWaveletDenoise", nullptr, nullptr, ""},
        {"OImageRedEye", nullptr, nullptr, ""},
        {"OImageSketch", nullptr, nullptr, ""},
        {"OImageDOG", nullptr, nullptr, ""},
        {"OImageWhiteBalance", nullptr, nullptr, ""},
        {"OImageGlow", nullptr, nullptr, ""},
        {"OImageDarkGlow", nullptr, nullptr, ""},
        // The defaults, unless they leave the picture as it is.
        {"OImageRadialBlur", nullptr, nullptr, ""},
        {"OImageAngularBlur", nullptr, nullptr, ""},
        {"OImageZoomBlur", [](const MOperation::Shared& e) { setReal(e, "Amount", 10); }, nullptr, ""},
        // Its noise differs from run to run: the map is that of one run.
        {"OImageNoiseBlur", nullptr, resample, "mapim by a map made before"},
        // A window of 4 x 4. The system takes the mean of the two middle values of the sixteen and shrinks
        // the window at the edges; libvips takes the upper of the two and repeats the edge pixels.
        {"OImageBlurMedian", nullptr, [](VipsImage* i, VipsRef& o) { return rank(i, o, 4, 4, 8); },
         "rank 4 x 4, 9th of 16"},
        {"OImageSmooth", nullptr, nullptr, ""},
        {"OImageSmooth",
         [](const MOperation::Shared& e) {
             if (const auto type = NProcess::MStringChoiceParameter::Cast(e->getField("SmoothingType")))
                 type->setCurrentIndex(1);
         },
         nullptr, "", "OImageSmooth bilateral"},
        {"OImageSharpen", nullptr, nullptr, ""},
        {"OImageWater", nullptr, resample, "mapim by a map made before"},
        {"OImageRipple", nullptr, resample, "mapim by a map made before"},
        {"OImageTwirl", nullptr, twirlOf,
         "xyz, polar, angle + k distance, rect, mapim (its own map, in the pipeline)", "", false, true},
        {"OImageDeform", nullptr, resample, "mapim by a map made before"},
        {"OImageWave", nullptr, resample, "mapim by a map made before"},
        {"OImageLensDistorsion", [](const MOperation::Shared& e) { setReal(e, "Distorsion", 0.5); }, resample,
         "mapim by a map made before"},
        {"OImagePixelize", nullptr, nullptr, ""},
        {"OImageGrain", nullptr, nullptr, ""},
        // The common curve, then each channel's: two look-ups of a sample.
        {"OImageColorCurves", bendCurves,
         [&table](VipsImage* i, VipsRef& o) {
             VipsRef common;
             return curve(i, common, table.get()) && curve(common.get(), o, table.get());
         },
         "2 x (linear, cast ushort, maplut)"},
        {"OImageThreshold", nullptr, nullptr, ""},
        {"OImageSolarize", nullptr, nullptr, ""},
        {"OColorTemperature", nullptr, nullptr, ""},
        {"OImageColorMask", nullptr, nullptr, "", "", true},
        {"OImageChromaKey", nullptr, nullptr, "", "", true},
        {"OImageTint", nullptr, nullptr, ""},
        {"OImageColorBalance", nullptr, nullptr, ""},
        {"OImageEdges", nullptr, nullptr, ""},
        {"OImageEdgeGlow", nullptr, nullptr, ""},
        {"OImageCartoon", nullptr, nullptr, ""},
        {"OImageVignette", nullptr, nullptr, ""},
        {"OImageLinearColorGradient", nullptr, nullptr, ""},
        {"OImageRadialColorGradient", nullptr, nullptr, ""},
        {"OImageDropShadow", nullptr, nullptr, "", "", true},
        {"OImageSoftGlow", nullptr, nullptr, ""},
        {"OImageSoftlight", nullptr, nullptr, ""},
    };

    std::vector<float> target(frame.size());
    std::fill(target.begin(), target.end(), 1.0f);
    // Where libvips writes its results: a frame's worth of floats, touched before any timing, as the
    // system's copy of the frame is.
    TouchedMemory written(frame.size() * sizeof(float));
    std::printf(
        "%d x %d x 3 float (%.0f MB a frame), %u cores, %d rounds; seconds, median ±half the spread\n", width,
        height, frame.size() * sizeof(float) / 1e6, cores, rounds);
    std::printf("load at the start: %s\n", loadAverage().c_str());
    std::printf("%-26s %14s %14s %14s %14s %14s %14s %8s %8s %8s %13s  %-16s %s\n", "effect", "system",
                "vips all", "vips 1", "vips first", "memcpy 1", "memcpy all", "/vipsAll", "/first",
                "/mcpyAll", "diff max/mean", "load", "vips");
    for (const auto& effect : effects) {
        const std::string label = effect.label.empty() ? effect.type : effect.label;
        if (!chosen(label, only))
            continue;
        const auto operation = createEffect(effect);
        if (!operation) {
            std::printf("%-26s no such effect\n", label.c_str());
            continue;
        }
        const ToolkitImage& source = effect.alpha ? opaque : frame;
        // The first run of an effect builds what it keeps between runs.
        (void)runOnce(operation, ToolkitImage(8, 8, 1, source.spectrum(), 100.0f));
        Anchor anchor = effect.vips;
        Anchor first = anchor;
        VipsRef map;
        if (anchor && (effect.firstByMap || effect.vipsText.rfind("mapim", 0) == 0)) {
            map = mapOf(effect, width, height);
            first =
                map ? Anchor([&map](VipsImage* i, VipsRef& o) { return mapim(i, o, map.get()); }) : Anchor();
            if (!effect.firstByMap)
                anchor = first;
        }
        std::vector<double> system, vipsOne, vipsAll, vipsFirst, copyOne, copyAll;
        std::string differs = "-";
        for (int round = 0; round < rounds; ++round) {
            const Timed ours = timeSystem(operation, source, round == 0 && anchor);
            if (ours.seconds < 0)
                break;
            system.push_back(ours.seconds);
            if (anchor) {
                VipsRef result;
                const double one = timeVips(anchor, in.get(), 1, round == 0 ? &result : nullptr, &written);
                if (round == 0 && result)
                    differs = difference(ours.result, planarCopyOf(result.get()));
                const double all = timeVips(anchor, in.get(), int(cores), nullptr, &written);
                useFirstAnchors(true);
                const double before = first ? timeVips(first, in.get(), int(cores), nullptr, nullptr) : -1;
                useFirstAnchors(false);
                if (one >= 0)
                    vipsOne.push_back(one);
                if (all >= 0)
                    vipsAll.push_back(all);
                if (before >= 0)
                    vipsFirst.push_back(before);
            }
            copyOne.push_back(
                timeCopy(source.data(), target.data(), std::min(source.size(), target.size()), 1));
            copyAll.push_back(
                timeCopy(source.data(), target.data(), std::min(source.size(), target.size()), cores));
        }
        if (system.empty()) {
            std::printf("%-26s the effect failed\n", label.c_str());
            continue;
        }
        const Spread s = spreadOf(system), v1 = spreadOf(vipsOne), vn = spreadOf(vipsAll),
                     vf = spreadOf(vipsFirst), c1 = spreadOf(copyOne), cn = spreadOf(copyAll);
        std::string load = loadAverage();
        load = load.substr(0, load.find(' ', load.find(' ', load.find(' ') + 1) + 1));
        std::printf("%-26s %14s %14s %14s %14s %14s %14s %8s %8s %8s %13s  %-16s %s\n", label.c_str(),
                    figure(s).c_str(), figure(vn).c_str(), figure(v1).c_str(), figure(vf).c_str(),
                    figure(c1).c_str(), figure(cn).c_str(), ratio(s, vn).c_str(), ratio(s, vf).c_str(),
                    ratio(s, cn).c_str(), differs.c_str(), load.c_str(),
                    anchor ? effect.vipsText.c_str() : "");
        std::fflush(stdout);
    }

    // The blend modes, as routines on the frame laid over itself: they read two frames and write one, so
    // the copy bound is a frame and a half. libvips composites by its own alpha rules, without the
    // system's opacity: no libvips column.
    const char* names[] = {"None",    "Normal",  "Add",    "Difference", "Multiply",  "Screen",
                           "Overlay", "Lighten", "Darken", "Soft Light", "Hard Light"};
    if (chosen("blend", only)) {
        const ToolkitImage layer = frame.get_mirror('x');
        std::vector<float> both(frame.size() * 3 / 2, 1.0f);
        std::vector<float> bothTarget(both.size(), 1.0f);
        for (uint64_t mode = 0; mode < 11; ++mode) {
            std::vector<double> system, copyOne, copyAll;
            for (int round = 0; round < rounds; ++round) {
                auto destination = frame;
                const auto start = Clock::now();
                NImage::blendImages(mode, layer, destination, 0.7f, 0, 0, nullptr);
                system.push_back(secondsSince(start));
                copyOne.push_back(timeCopy(both.data(), bothTarget.data(), both.size(), 1));
                copyAll.push_back(timeCopy(both.data(), bothTarget.data(), both.size(), cores));
            }
            const Spread s = spreadOf(system), c1 = spreadOf(copyOne), cn = spreadOf(copyAll);
            std::printf("blend %-20s %14s %14s %14s %14s %14s %14s %8s %8s %8s %13s\n", names[mode],
                        figure(s).c_str(), "-", "-", "-", figure(c1).c_str(), figure(cn).c_str(), "-", "-",
                        ratio(s, cn).c_str(), "-");
            std::fflush(stdout);
        }
    }
    std::printf("load at the end: %s\n", loadAverage().c_str());
    return 0;
}
