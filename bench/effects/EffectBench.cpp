// Times the effects of the effects plug-in on a 24-megapixel float picture (6000 x 4000, three channels),
// each as the task engine runs it: one frame on one worker, then one frame per core on all cores at once
// (fewer frames when the free memory would not hold one per core; the count is printed); and beside them,
// in the same run, the nearest operations of the vips command line where it is installed (its time includes
// reading and writing its native files on the scratch folder; VIPS_CONCURRENCY=1 for one worker). The
// distortions are set beside vips' resampling by a map, whose map is made before the timing; the curves
// and maps beside its table look-up of 8-bit pictures, whose table is built before the timing too.
//
//   zavrek-effect-bench [width height [scratch folder]] [--only=name,name...] [--frames=N]
//
// --only keeps the effects whose type name contains one of the names; --frames sets how many frames run
// at once on all cores.
//
// Not a test: it takes minutes and gigabytes.

#include "EffectRuns.h"
#include "ImageEffect/BlendModes.h"
#include "ImageEffect/MRGBCurves.h"
#include "ImageEffect/OImageColorCurves.h"
#include "Media/ImageToolkit.h"
#include "Media/MImage.h"
#include "Process/MCubicSpline.h"
#include "Process/MOperation.h"
#include "Reflection/MObjectFactory.h"
#include "tools/WallClock.h"

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <string>
#include <thread>
#include <vector>

using namespace EffectRuns;

namespace {

using ZavrekBench::Clock;
using ZavrekBench::secondsSince;

ToolkitImage scene(int width, int height)
{
    ToolkitImage pixels(static_cast<unsigned>(width), static_cast<unsigned>(height), 1, 3);
    cimg_forXYC(pixels, x, y, c) pixels(x, y, 0, c) =
        float((x * (11 + 7 * c) + y * (5 + 3 * c) + 40 * c) % 256);
    return pixels;
}

struct Effect
{
    const char* type;
    std::function<void(const MOperation::Shared&)> setUp;
    // Arguments after "vips": {in}, {in8}, {out}, {map} and {lut} stand for its files; nullptr: none.
    const char* vips;
    // Run on the frame with an opaque alpha plane, for the effects that work on the outline.
    bool alpha = false;
};

MOperation::Shared createEffect(const Effect& effect)
{
    const auto type = NReflection::MObjectFactory::getClass(effect.type);
    const auto operation = type ? MOperation::Cast(type->createObject()) : nullptr;
    if (operation && effect.setUp)
        effect.setUp(operation);
    return operation;
}

// The map that makes vips' resampling move the pixels as the distortion does: the distortion run on a
// picture whose first two channels are each pixel's own x and y, so that what it samples there is the
// position it took each pixel from. Written raw and read by vips as a two-band float picture.
bool writeMapOf(const Effect& effect, int width, int height, const std::filesystem::path& scratch,
                const std::string& map)
{
    const auto operation = createEffect(effect);
    if (!operation)
        return false;
    ToolkitImage coordinates(static_cast<unsigned>(width), static_cast<unsigned>(height), 1, 3, 0.0f);
    cimg_forXY(coordinates, x, y)
    {
        coordinates(x, y, 0, 0) = float(x);
        coordinates(x, y, 0, 1) = float(y);
    }
    const ToolkitImage moved = runOnce(operation, coordinates);
    if (moved.width() != width || moved.height() != height || moved.spectrum() < 2)
        return false;
    const std::string raw = (scratch / "map.raw").string();
    std::FILE* file = std::fopen(raw.c_str(), "wb");
    if (!file)
        return false;
    std::vector<float> row(2 * static_cast<size_t>(width));
    bool written = true;
    for (int y = 0; y < height && written; ++y) {
        for (int x = 0; x < width; ++x) {
            row[2 * x] = moved(x, y, 0, 0);
            row[2 * x + 1] = moved(x, y, 0, 1);
        }
        written = std::fwrite(row.data(), sizeof(float), row.size(), file) == row.size();
    }
    written = std::fclose(file) == 0 && written;
    const std::string load = "vips rawload " + raw + " " + map + " " + std::to_string(width) + " " +
                             std::to_string(height) + " 2 --format float >/dev/null 2>&1";
    return written && std::system(load.c_str()) == 0;
}

// Seconds per frame on one worker (the copy of the frame is not counted: each run starts from a fresh copy
// that the time leaves out), and the wall time of one frame per worker on that many workers at once.
std::pair<double, double> timeEffect(const Effect& effect, const ToolkitImage& frame, unsigned frames)
{
    const auto operation = createEffect(effect);
    if (!operation)
        return {-1, -1};
    (void)runOnce(operation, ToolkitImage(8, 8, 1, frame.spectrum(), 100.0f));
    const auto single = [&](ToolkitImage& pixels) {
        void* copy = new ToolkitImage();
        static_cast<ToolkitImage*>(copy)->swap(pixels);
        (void)runOn(operation, MImage::Create(copy));
    };
    std::vector<ToolkitImage> copies(1, frame);
    auto start = Clock::now();
    single(copies[0]);
    const double one = secondsSince(start);
    copies.assign(frames, frame);
    std::vector<std::thread> threads;
    start = Clock::now();
    for (unsigned i = 0; i < frames; ++i)
        threads.emplace_back([&, i] { single(copies[i]); });
    for (auto& thread : threads)
        thread.join();
    return {one, secondsSince(start)};
}

double timeCommand(const std::string& command)
{
    const auto start = Clock::now();
    if (std::system(command.c_str()) != 0)
        return -1;
    return secondsSince(start);
}

std::string replaced(std::string text, const std::string& from, const std::string& to)
{
    for (size_t at = text.find(from); at != std::string::npos; at = text.find(from, at + to.size()))
        text.replace(at, from.size(), to);
    return text;
}

// The memory the system could still give, from the kernel's estimate; 0 when it cannot be read.
double availableBytes()
{
    std::FILE* file = std::fopen("/proc/meminfo", "r");
    if (!file)
        return 0;
    char line[256];
    double kilobytes = 0;
    while (std::fgets(line, sizeof line, file))
        if (std::sscanf(line, "MemAvailable: %lf kB", &kilobytes) == 1)
            break;
    std::fclose(file);
    return kilobytes * 1024.0;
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

} // namespace

int main(int argc, char** argv)
{
    std::vector<std::string> positional;
    std::vector<std::string> only;
    unsigned frames = 0;
    for (int i = 1; i < argc; ++i) {
        const std::string argument = argv[i];
        if (argument.rfind("--only=", 0) == 0) {
            only = namesOf(argument.substr(7));
        } else if (argument.rfind("--frames=", 0) == 0) {
            frames = static_cast<unsigned>(std::max(1, std::atoi(argument.c_str() + 9)));
        } else {
            positional.push_back(argument);
        }
    }
    const int width = positional.size() >= 2 ? std::atoi(positional[0].c_str()) : 6000;
    const int height = positional.size() >= 2 ? std::atoi(positional[1].c_str()) : 4000;
    const std::filesystem::path scratch =
        positional.size() >= 3 ? std::filesystem::path(positional[2])
                               : std::filesystem::temp_directory_path() / "zavrek-effect-bench";
    std::filesystem::create_directories(scratch);
    const unsigned cores = std::max(1u, std::thread::hardware_concurrency());
    if (frames == 0) {
        // An effect holds a few pictures of the frame's size beside the frame; half the free memory is
        // for the frames, so that the machine goes on serving whatever else it runs.
        const double perFrame = 6.0 * double(width) * double(height) * 3.0 * sizeof(float);
        const double fit = availableBytes() / 2.0 / perFrame;
        frames = fit >= 1.0 ? std::min(cores, static_cast<unsigned>(fit)) : (fit > 0.0 ? 1u : cores);
    }

    if (!definePackages("EFFECTBENCH", "Effect benchmark")) {
        std::fprintf(stderr, "The packages could not be defined.\n");
        return 1;
    }

    const auto frame = scene(width, height);
    ToolkitImage opaque = frame.get_channels(0, 3);
    opaque.get_shared_channel(3).fill(255.0f);
    const bool haveVips = std::system("command -v vips >/dev/null 2>&1") == 0;
    const std::string in = (scratch / "in.v").string();
    const std::string in8 = (scratch / "in8.v").string();
    const std::string out = (scratch / "out.v").string();
    const std::string map = (scratch / "map.v").string();
    const std::string lut = (scratch / "lut.v").string();
    if (haveVips) {
        const std::string grey = (scratch / "grey.v").string();
        // Tagged as sRGB: sharpen goes through Lab, which has no route from a plain multiband picture.
        const std::string joined = (scratch / "joined.v").string();
        const std::string make = "vips gaussnoise " + grey + " " + std::to_string(width) + " " +
                                 std::to_string(height) + " --mean 128 --sigma 40 && vips bandjoin \"" +
                                 grey + " " + grey + " " + grey + "\" " + joined + " && vips copy " + joined +
                                 " " + in + " --interpretation srgb && vips cast " + in + " " + in8 +
                                 " uchar";
        // The table of the curves and maps: a tone curve through three points.
        const std::string points = (scratch / "points.mat").string();
        const std::string table = (scratch / "table.v").string();
        const std::string makeTable = "printf '2 3 1 0\\n0 0\\n128 160\\n255 255\\n' > " + points +
                                      " && vips buildlut " + points + " " + table + " && vips cast " + table +
                                      " " + lut + " uchar";
        if (std::system((make + " && " + makeTable).c_str()) != 0)
            std::fprintf(stderr, "vips could not make its input; timing the effects alone.\n");
    }

    // 1 % of the width is 60 pixels of sigma on the full picture.
    const double sigma = width / 100.0;
    const std::string sigmaText = std::to_string(sigma);
    const char* const resample = "mapim {in} {out} {map}";
    const char* const lookUp = "maplut {in8} {out} {lut}";
    const std::vector<Effect> effects = {
        {"OImageBlur", nullptr, nullptr},
        {"OImageLinearBlur", nullptr, nullptr},
        {"OImageEqualize", nullptr, "hist_equal {in8} {out}"},
        {"OImageInvert", nullptr, "invert {in} {out}"},
        {"OImageAutoLevels", nullptr, nullptr},
        {"OImageAutoColor", nullptr, nullptr},
        {"OImageBrightness", [](const MOperation::Shared& e) { setReal(e, "Brightness", 10); },
         "linear {in} {out} 1 25.5"},
        {"OImageUnsharpMask", [](const MOperation::Shared& e) { setReal(e, "Radius", 0.005); },
         "sharpen {in} {out} --sigma 0.5"},
        {"OImageColorBoost", nullptr, nullptr},
        // 0.05 % of 6000 pixels: a box of 3, as the 3 x 3 rank.
        {"OImageErode", [](const MOperation::Shared& e) { setReal(e, "Size", 0.05); },
         "rank {in} {out} 3 3 0"},
        {"OImageDilate", [](const MOperation::Shared& e) { setReal(e, "Size", 0.05); },
         "rank {in} {out} 3 3 8"},
        {"OImageExposure", [](const MOperation::Shared& e) { setReal(e, "Exposure", 1.2); },
         "linear {in} {out} 1.2 0"},
        {"OImageVibrance", [](const MOperation::Shared& e) { setReal(e, "Amount", 0.5); }, nullptr},
        {"OImageHSL", [](const MOperation::Shared& e) { setReal(e, "Hue", 30); }, nullptr},
        {"OImageWaveletDenoise", nullptr, nullptr},
        {"OImageRedEye", nullptr, nullptr},
        {"OImageSketch", nullptr, nullptr},
        {"OImageDOG", nullptr, nullptr},
        {"OImageWhiteBalance", nullptr, nullptr},
        {"OImageGlow", nullptr, nullptr},
        {"OImageDarkGlow", nullptr, nullptr},
        // The defaults, unless they leave the picture as it is.
        {"OImageRadialBlur", nullptr, nullptr},
        {"OImageAngularBlur", nullptr, nullptr},
        {"OImageZoomBlur", [](const MOperation::Shared& e) { setReal(e, "Amount", 10); }, nullptr},
        {"OImageNoiseBlur", nullptr, resample},
        // A window of 4 x 4, whose median is the ninth of its sixteen values.
        {"OImageBlurMedian", nullptr, "rank {in} {out} 4 4 8"},
        {"OImageSmooth", nullptr, nullptr},
        {"OImageSharpen", nullptr, nullptr},
        {"OImageWater", nullptr, resample},
        {"OImageRipple", nullptr, resample},
        {"OImageTwirl", nullptr, resample},
        {"OImageDeform", nullptr, resample},
        {"OImageWave", nullptr, resample},
        {"OImageLensDistorsion", [](const MOperation::Shared& e) { setReal(e, "Distorsion", 0.5); },
         resample},
        {"OImagePixelize", nullptr, nullptr},
        {"OImageGrain", nullptr, nullptr},
        {"OImageColorCurves", bendCurves, lookUp},
        {"OImageThreshold", nullptr, lookUp},
        {"OImageSolarize", nullptr, lookUp},
        {"OColorTemperature", nullptr, nullptr},
        {"OImageColorMask", nullptr, nullptr, true},
        {"OImageChromaKey", nullptr, nullptr, true},
        {"OImageTint", nullptr, lookUp},
        {"OImageColorBalance", nullptr, nullptr},
        {"OImageEdges", nullptr, "sobel {in8} {out}"},
        {"OImageEdgeGlow", nullptr, nullptr},
        {"OImageCartoon", nullptr, nullptr},
        {"OImageVignette", nullptr, nullptr},
        {"OImageLinearColorGradient", nullptr, nullptr},
        {"OImageRadialColorGradient", nullptr, nullptr},
        {"OImageDropShadow", nullptr, nullptr, true},
        {"OImageSoftGlow", nullptr, nullptr},
        {"OImageSoftlight", nullptr, nullptr},
    };

    std::printf("%d x %d x 3 float, %u cores, %u frames at once on all cores; seconds\n", width, height,
                cores, frames);
    std::printf("%-26s %10s %12s %10s %12s  %s\n", "effect", "1 worker", "all: frame", "vips 1", "vips all",
                "vips");
    const auto vipsTimes = [&](const std::string& arguments, double& one, double& all) {
        one = all = -1;
        if (!haveVips || arguments.empty())
            return;
        std::string command = replaced(replaced(arguments, "{in8}", in8), "{in}", in);
        command = replaced(replaced(replaced(command, "{out}", out), "{map}", map), "{lut}", lut);
        command = "vips " + command + " >/dev/null 2>&1";
        one = timeCommand("VIPS_CONCURRENCY=1 " + command);
        all = timeCommand(command);
    };
    const std::string gaussblur = "gaussblur {in} {out} " + sigmaText;
    for (const auto& effect : effects) {
        if (!chosen(effect.type, only))
            continue;
        const auto [one, all] = timeEffect(effect, effect.alpha ? opaque : frame, frames);
        double vipsOne = -1;
        double vipsAll = -1;
        std::string arguments = std::string(effect.type) == "OImageBlur" ? gaussblur
                                : effect.vips                            ? effect.vips
                                                                         : "";
        if (haveVips && arguments.find("{map}") != std::string::npos &&
            !writeMapOf(effect, width, height, scratch, map))
            arguments.clear();
        vipsTimes(arguments, vipsOne, vipsAll);
        // With every worker busy, a frame's time is the wall time for all of them divided by their number.
        std::printf("%-26s %10.3f %12.3f %10.3f %12.3f  %s\n", effect.type, one, all / frames, vipsOne,
                    vipsAll, arguments.c_str());
        std::fflush(stdout);
    }

    // The blend modes, as routines on the frame laid over itself.
    const char* vipsModes[] = {nullptr,   "over",    "add",    "difference", "multiply",  "screen",
                               "overlay", "lighten", "darken", "soft-light", "hard-light"};
    const char* names[] = {"None",    "Normal",  "Add",    "Difference", "Multiply",  "Screen",
                           "Overlay", "Lighten", "Darken", "Soft Light", "Hard Light"};
    if (chosen("blend", only)) {
        const auto layer = scene(width, height).mirror('x');
        for (uint64_t mode = 0; mode < 11; ++mode) {
            auto destination = frame;
            const auto start = Clock::now();
            NImage::blendImages(mode, layer, destination, 0.7f, 0, 0, nullptr);
            const double one = secondsSince(start);
            double vipsOne = -1;
            double vipsAll = -1;
            std::string arguments;
            if (vipsModes[mode]) {
                arguments = std::string("composite2 {in} {in} {out} ") + vipsModes[mode];
                vipsTimes(arguments, vipsOne, vipsAll);
            }
            std::printf("blend %-20s %10.3f %12s %10.3f %12.3f  %s\n", names[mode], one, "-", vipsOne,
                        vipsAll, arguments.c_str());
            std::fflush(stdout);
        }
    }
    std::filesystem::remove_all(scratch);
    return 0;
}
