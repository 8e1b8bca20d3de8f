// Times the effects of the effects plug-in on a 24-megapixel float picture (6000 x 4000, three channels),
// each as the task engine runs it: one frame on one worker, then one frame per core on all cores at once;
// and beside them, in the same run, the nearest operations of the vips command line where it is installed
// (its time includes reading and writing its native files on the scratch folder; VIPS_CONCURRENCY=1 for
// one worker).
//
//   zavrek-effect-bench [width height] [scratch folder]
//
// Not a test: it takes minutes and gigabytes.

#include "ImageEffect/BlendModes.h"
#include "ImageEffect/PImageEffectProcess.h"
#include "ImageModel/PImageModel.h"
#include "ImageProcess/PImageProcess.h"
#include "Media/ImageToolkit.h"
#include "Media/MImage.h"
#include "Process/MDoubleParameter.h"
#include "Process/MOperation.h"
#include "Process/MOperationContext.h"
#include "Process/MOperationTask.h"
#include "Process/MTaskController.h"
#include "Reflection/MObjectFactory.h"
#include "Runtime/MProductManager.h"
#include "tools/WallClock.h"

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <string>
#include <thread>
#include <vector>

using NMedia::MImage;
using NMedia::ToolkitImage;
using NProcess::MOperation;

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
    const char* vips; // arguments after "vips", in and out standing for the files; nullptr: none
};

void setReal(const MOperation::Shared& operation, const char* name, double value)
{
    if (const auto parameter = NProcess::MDoubleParameter::Cast(operation->getField(name)))
        parameter->setValue(value);
}

bool runOnce(const MOperation::Shared& operation, const ToolkitImage& source)
{
    void* copy = new ToolkitImage(source);
    const auto image = MImage::Create(copy);
    auto context = NProcess::MOperationContext::Create(operation, nullptr, nullptr, nullptr);
    auto task = NProcess::MOperationTask::Create(operation, NProcess::MTaskController::Create(), context,
                                                 nullptr, std::string());
    task->setInputObject(image);
    task->setFromToPass(0, 0);
    return operation->initialize(task) && operation->execute(task);
}

// Seconds per frame on one worker (the copy of the frame is not counted: each run starts from a fresh copy
// that the time leaves out), and the wall time of one frame per worker on every core.
std::pair<double, double> timeEffect(const Effect& effect, const ToolkitImage& frame, unsigned cores)
{
    const auto type = NReflection::MObjectFactory::getClass(effect.type);
    const auto operation = type ? MOperation::Cast(type->createObject()) : nullptr;
    if (!operation)
        return {-1, -1};
    if (effect.setUp)
        effect.setUp(operation);
    (void)runOnce(operation, ToolkitImage(8, 8, 1, 3, 100.0f));
    std::vector<ToolkitImage> copies(cores, frame);
    const auto single = [&](ToolkitImage& pixels) {
        void* copy = new ToolkitImage();
        static_cast<ToolkitImage*>(copy)->swap(pixels);
        const auto image = MImage::Create(copy);
        auto context = NProcess::MOperationContext::Create(operation, nullptr, nullptr, nullptr);
        auto task = NProcess::MOperationTask::Create(operation, NProcess::MTaskController::Create(), context,
                                                     nullptr, std::string());
        task->setInputObject(image);
        task->setFromToPass(0, 0);
        (void)operation->initialize(task);
        (void)operation->execute(task);
    };
    auto start = Clock::now();
    single(copies[0]);
    const double one = secondsSince(start);
    copies.assign(cores, frame);
    std::vector<std::thread> threads;
    start = Clock::now();
    for (unsigned i = 0; i < cores; ++i)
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

} // namespace

int main(int argc, char** argv)
{
    const int width = argc > 2 ? std::atoi(argv[1]) : 6000;
    const int height = argc > 2 ? std::atoi(argv[2]) : 4000;
    const std::filesystem::path scratch =
        argc > 3 ? argv[3] : std::filesystem::temp_directory_path() / "zavrek-effect-bench";
    std::filesystem::create_directories(scratch);
    const unsigned cores = std::max(1u, std::thread::hardware_concurrency());

    NReflection::MProductManager::Singleton()->createProduct(
        "EFFECTBENCH", "Effect benchmark", NCore::Version(), "ZavrekCore,ZavrekImageCore,ZavrekImageEffects");
    if (!NImage::PImageModel::definePackage(nullptr, true) ||
        !NImage::PImageProcess::definePackage(nullptr, true) ||
        !NImage::PImageEffectProcess::definePackage(nullptr, true)) {
        std::fprintf(stderr, "The packages could not be defined.\n");
        return 1;
    }

    const auto frame = scene(width, height);
    const bool haveVips = std::system("command -v vips >/dev/null 2>&1") == 0;
    const std::string in = (scratch / "in.v").string();
    const std::string in8 = (scratch / "in8.v").string();
    const std::string out = (scratch / "out.v").string();
    if (haveVips) {
        const std::string grey = (scratch / "grey.v").string();
        // Tagged as sRGB: sharpen goes through Lab, which has no route from a plain multiband picture.
        const std::string joined = (scratch / "joined.v").string();
        const std::string make = "vips gaussnoise " + grey + " " + std::to_string(width) + " " +
                                 std::to_string(height) + " --mean 128 --sigma 40 && vips bandjoin \"" +
                                 grey + " " + grey + " " + grey + "\" " + joined + " && vips copy " + joined +
                                 " " + in + " --interpretation srgb && vips cast " + in + " " + in8 +
                                 " uchar";
        if (std::system(make.c_str()) != 0) {
            std::fprintf(stderr, "vips could not make its input; timing the effects alone.\n");
        }
    }

    // 1 % of the width is 60 pixels of sigma on the full picture.
    const double sigma = width / 100.0;
    const std::string sigmaText = std::to_string(sigma);
    const std::vector<Effect> effects = {
        {"OImageBlur", nullptr, nullptr},
        {"OImageLinearBlur", nullptr, nullptr},
        {"OImageEqualize", nullptr, "hist_equal in8 out"},
        {"OImageInvert", nullptr, "invert in out"},
        {"OImageAutoLevels", nullptr, nullptr},
        {"OImageAutoColor", nullptr, nullptr},
        {"OImageBrightness", [](const MOperation::Shared& e) { setReal(e, "Brightness", 10); },
         "linear in out 1 25.5"},
        {"OImageUnsharpMask", [](const MOperation::Shared& e) { setReal(e, "Radius", 0.005); },
         "sharpen in out --sigma 0.5"},
        {"OImageColorBoost", nullptr, nullptr},
        // 0.05 % of 6000 pixels: a box of 3, as the 3 x 3 rank.
        {"OImageErode", [](const MOperation::Shared& e) { setReal(e, "Size", 0.05); }, "rank in out 3 3 0"},
        {"OImageDilate", [](const MOperation::Shared& e) { setReal(e, "Size", 0.05); }, "rank in out 3 3 8"},
        {"OImageExposure", [](const MOperation::Shared& e) { setReal(e, "Exposure", 1.2); },
         "linear in out 1.2 0"},
        {"OImageVibrance", [](const MOperation::Shared& e) { setReal(e, "Amount", 0.5); }, nullptr},
        {"OImageHSL", [](const MOperation::Shared& e) { setReal(e, "Hue", 30); }, nullptr},
        {"OImageWaveletDenoise", nullptr, nullptr},
        {"OImageRedEye", nullptr, nullptr},
        {"OImageSketch", nullptr, nullptr},
        {"OImageDOG", nullptr, nullptr},
        {"OImageWhiteBalance", nullptr, nullptr},
        {"OImageGlow", nullptr, nullptr},
        {"OImageDarkGlow", nullptr, nullptr},
    };

    std::printf("%d x %d x 3 float, %u cores; seconds\n", width, height, cores);
    std::printf("%-22s %10s %12s %10s %12s  %s\n", "effect", "1 worker", "all: frame", "vips 1", "vips all",
                "vips");
    const auto vipsTimes = [&](const char* arguments, double& one, double& all) {
        one = all = -1;
        if (!haveVips || !arguments)
            return;
        std::string command =
            replaced(replaced(replaced(arguments, "in8", in8), "in ", in + " "), "out", out);
        command = "vips " + command + " >/dev/null 2>&1";
        one = timeCommand("VIPS_CONCURRENCY=1 " + command);
        all = timeCommand(command);
    };
    const std::string gaussblur = "gaussblur in out " + sigmaText;
    for (const auto& effect : effects) {
        const auto [one, all] = timeEffect(effect, frame, cores);
        double vipsOne = -1;
        double vipsAll = -1;
        const std::string arguments = std::string(effect.type) == "OImageBlur" ? gaussblur
                                      : effect.vips                            ? effect.vips
                                                                               : "";
        vipsTimes(arguments.empty() ? nullptr : arguments.c_str(), vipsOne, vipsAll);
        // With every core busy, a frame's time is the wall time for all of them divided by their number.
        std::printf("%-22s %10.3f %12.3f %10.3f %12.3f  %s\n", effect.type, one, all / cores, vipsOne,
                    vipsAll, arguments.c_str());
        std::fflush(stdout);
    }

    // The blend modes, as routines on the frame laid over itself.
    const char* vipsModes[] = {nullptr,   "over",    "add",    "difference", "multiply",  "screen",
                               "overlay", "lighten", "darken", "soft-light", "hard-light"};
    const char* names[] = {"None",    "Normal",  "Add",    "Difference", "Multiply",  "Screen",
                           "Overlay", "Lighten", "Darken", "Soft Light", "Hard Light"};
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
            arguments = std::string("composite2 in in out ") + vipsModes[mode];
            vipsTimes(arguments.c_str(), vipsOne, vipsAll);
        }
        std::printf("blend %-16s %10.3f %12s %10.3f %12.3f  %s\n", names[mode], one, "-", vipsOne, vipsAll,
                    arguments.c_str());
        std::fflush(stdout);
    }
    std::filesystem::remove_all(scratch);
    return 0;
}
