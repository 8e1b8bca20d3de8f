// The image processing plug-in, linked from its objects, on the jobs image programs are compared on:
//
// - The "speed and memory" pipeline: a 5000 x 5000 RGB TIFF loaded into a project, cropped by 100 pixels
//   at every edge with the canvas size, sharpened (the Unsharp Mask effect, sigma 1 pixel, amount 1),
//   shrunk to 90 % with the linear resize of the export and saved as TIFF (the canvas's colour and alpha),
//   beside the same with libvips and with ImageMagick's convert (argument 5000; 1000 is the smoke run's 100
//   x 100 picture, which the programs compared with are not run on). The system sharpens the cropped frame
//   before the export shrinks it, as its effects run before the export's resize, and so do the others.
// - The export of a 24-megapixel JPEG with two effects (Brightness +10 %, Unsharp Mask sigma 1 pixel,
//   amount 1) to JPEG at quality 100 with colour at full resolution, beside the same with libvips and
//   convert (argument 24; 1000 is the smoke run's small picture).
// - The export of a sequence of four such photographs with the same effects to JPEG on one worker (argument
//   24; 1000 for the smoke run's small pictures).
// - The export of a composition of 100 frames of 1920 x 1080 to JPEG with 1, 2, 4 and 8 workers, in frames
//   per second (first argument 1080; 1000 for the smoke run's four small frames).
// - Thumbnails of 256 pixels of 100 JPEGs of 24 megapixels, cold and from the disk cache, against
//   vipsthumbnail (argument 24; 1000 for the smoke run's four small pictures).
//
// libvips does each of the first two jobs twice: as a program of the benchmark's own through libvips's C
// API that does the system's arithmetic with its output settings and times the job as the system's fresh
// copy does ("vips": the fair figure), and as the vips commands a user types ("vipsCli": vips's own
// sharpening, its default JPEG quality and subsampling, start-up and an intermediate file counted).
//
// Wall time per run, and the peak of the resident memory a run adds ("peakMB": for this program the high
// water mark above what it held before, for a tool the whole process's). The pipeline and the export with
// effects run the product's image layers (the paint plug-in's) and effects in a fresh copy of this
// program, whose whole peak is "peakMB" as a tool's is, and "addedMB" the part above what the copy held
// before the job; the copy's time is the job's, from the import of the picture to the last file written,
// as in the running program, and so is the libvips job's, while a command's time is its process's,
// start-up included. At the full size the product and the others run in turn, round after round.

#include "BenchCommon.h"
#include "BenchImageProject.h"
#include "BenchPictures.h"
#include "BenchPipelineSteps.h"
#include "BenchRuns.h"

#include "Command/MCommand.h"
#include "ImageModel/CNewImageDocumentFromFile.h"
#include "ImageModel/MImageDocument.h"
#include "ImageProcess/CSaveCompositionFrames.h"
#include "ImageProcess/MMediaChannelThumbnail.h"
#include "ImageProcess/OComposeInBands.h"
#include "Media/MImage.h"
#include "Model/MProcessComposition.h"
#include "Process/MOperationContext.h"
#include "Process/MOperationTask.h"
#include "Process/MProgressIndicator.h"
#include "Process/MTaskController.h"
#include "Reflection/MIndex.h"
#include "Reflection/MObjectFactory.h"

#include <chrono>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <functional>
#include <map>
#include <thread>

#include <unistd.h>

using namespace NImage;
using namespace NMedia;
using namespace NReflection;
using ZavrekBench::benchSubfolder;
using ZavrekBench::ImageProject;
using ZavrekBench::importFiles;
using ZavrekBench::linksTo;
using ZavrekBench::measureRun;
using ZavrekBench::pictureFile;
using ZavrekBench::report;
using ZavrekBench::RunFigures;
using ZavrekBench::runProgram;

namespace {

namespace fs = std::filesystem;

// Sets the export's choices and runs it to its end.
bool exportComposition(const ImageProject& project, const std::string& out, const char* format,
                       const char* method, double scale, int workers)
{
    auto exporter = NProcess::CSaveCompositionFrames::Cast(MObjectFactory::Singleton()->createCommand(
        project.composition, NProcess::CSaveCompositionFrames::Class(), project.model));
    if (!exporter)
        return false;
    exporter->getOutputDir()->setValue(out);
    exporter->getOutputFormat()->setValue(format);
    exporter->getResizeMethod()->setValue(method);
    exporter->getCustomScale()->setValue(scale);
    exporter->getOverwrite()->setValue(true);
    exporter->getSeparateDirs()->setValue(false);
    exporter->getProcessingThreads()->setValue(workers);
    auto task = NProcess::MTask::Create(exporter);
    task->setProgressIndicator(NProcess::MProgressIndicator::Create());
    if (!exporter->validate(task) || !exporter->execute(task))
        return false;
    while (exporter->isExporting())
        std::this_thread::sleep_for(std::chrono::microseconds(200));
    // Its workers end with the command here, not at the program's exit, after the types they use are gone.
    if (const auto process = exporter->getProcess())
        (void)process->terminateProcess();
    return task->getErrorCount() == 0;
}

int pipelineSide(const benchmark::State& state)
{
    return state.range(0) == 5000 ? 5000 : 100;
}

// The fresh copy edits the project as it is: no undo step is kept.
void asItIs(const std::function<void()>& change)
{
    change();
}

// The copy's jobs: "pipeline SOURCE OUT SIDE MARGIN", "export SOURCE OUT" and "sequence OUT SOURCE...";
// with "-whole" after the job's name, its frames are composed whole, never by bands.
bool runJob(const std::vector<std::string>& arguments)
{
    std::string job = arguments.empty() ? "" : arguments[0];
    constexpr const char* whole = "-whole";
    if (job.size() > std::strlen(whole) &&
        job.compare(job.size() - std::strlen(whole), std::string::npos, whole) == 0) {
        job.resize(job.size() - std::strlen(whole));
        NImage::OComposeInBands::setBandsAllowed(false);
    }
    const std::size_t count = arguments.size();
    ImageProject project = ZavrekBench::newImageProject();
    if (job == "pipeline" && count == 5) {
        const int side = std::atoi(arguments[3].c_str());
        const int margin = std::atoi(arguments[4].c_str());
        if (!importFiles(project, {arguments[1]}))
            return false;
        const auto document = MImageDocument::Cast(project.assembly->getDocument(0));
        return ZavrekBench::cropCanvasOfLayer(document, side, margin, asItIs) &&
               ZavrekBench::addSharpening(document, asItIs) &&
               exportComposition(project, arguments[2], ".tif", "Scale", 0.9, 1);
    }
    if (job == "sequence" && count >= 3) {
        if (!importFiles(project, std::vector<std::string>(arguments.begin() + 2, arguments.end())))
            return false;
        for (uint64_t i = 0; i < project.assembly->getDocumentCount(); ++i) {
            const auto document = MImageDocument::Cast(project.assembly->getDocument(i));
            if (!ZavrekBench::addEffect(document, "OImageBrightness", {{"Brightness", 10.0}}, asItIs) ||
                !ZavrekBench::addSharpening(document, asItIs))
                return false;
        }
        return exportComposition(project, arguments[1], ".jpg", "None", 1.0, 1);
    }
    if (job == "export" && count == 3) {
        if (!importFiles(project, {arguments[1]}))
            return false;
        const auto document = MImageDocument::Cast(project.assembly->getDocument(0));
        return ZavrekBench::addEffect(document, "OImageBrightness", {{"Brightness", 10.0}}, asItIs) &&
               ZavrekBench::addSharpening(document, asItIs) &&
               exportComposition(project, arguments[2], ".jpg", "None", 1.0, 1);
    }
    return false;
}

constexpr const char* kImageProcessJob = "image-process";

[[maybe_unused]] const bool imageProcessJobRegistered =
    ZavrekBench::registerFreshCopyJob(kImageProcessJob, &runJob);

// Runs the job in a fresh copy with the product's layers; its figures, or false.
bool jobInFreshCopy(const std::vector<std::string>& arguments, RunFigures& figures, double& addedKb)
{
    return ZavrekBench::runInFreshCopy(kImageProcessJob, arguments, figures, addedKb);
}

using Commands = std::vector<std::vector<std::string>>;

bool runCommands(const Commands& commands, RunFigures& figures)
{
    for (const auto& command : commands)
        if (!runProgram(command, figures))
            return false;
    return true;
}

// The libvips job of the same work in a process of its own that times itself (tools/VipsJob.cpp), as the
// product's fresh copy does: the same arithmetic, output settings and threads (all), start-up left out on
// both sides and the files read and written on both.
bool runVipsJob(const std::vector<std::string>& arguments, RunFigures& figures)
{
    static const std::string program = ZavrekBench::programBeside("zavrek-bench-vips-job");
    std::vector<std::string> command = {program};
    command.insert(command.end(), arguments.begin(), arguments.end());
    return ZavrekBench::runSelfTimedProgram(command, figures);
}

// The ways the same work is compared: the product's job, libvips's job of the same arithmetic ("vips"),
// the vips commands as a user types them ("vipsCli": its own sharpening, JPEG at its default quality and
// subsampling, start-up and an intermediate file of its own format counted) and convert's command.
struct Competitors
{
    std::vector<std::string> vipsJob;
    Commands vipsCli;
    Commands magick;
};

// Every way in turn in every round, their order turned from round to round, so that the load of the moment
// weighs on all alike. The product's figures are the counters every benchmark here gives; the others'
// stand beside them ("vipsMsMedian", "vipsCliPeakMB", ...) with the ratios of the medians ("xVips",
// "xVipsCli", "xMagick"), and are recorded under their own names for the ratios of the means; the load of
// the machine at the end is "load1". False, the benchmark skipped, when one failed.
bool sideBySide(benchmark::State& state, const std::string& name, const std::vector<std::string>& job,
                const Competitors& others, double& addedKb)
{
    constexpr int ways = 4;
    std::vector<RunFigures> runs[ways];
    int round = 0;
    for (auto _ : state) {
        for (int k = 0; k < ways; ++k) {
            const int which = (round + k) % ways;
            RunFigures figures;
            const bool done = which == 0   ? jobInFreshCopy(job, figures, addedKb)
                              : which == 1 ? runVipsJob(others.vipsJob, figures)
                              : which == 2 ? runCommands(others.vipsCli, figures)
                                           : runCommands(others.magick, figures);
            if (!done) {
                state.SkipWithError(which == 0   ? "the product's job failed"
                                    : which == 1 ? "the libvips job failed or is not built (scripts/bench.sh "
                                                   "installs libvips-dev)"
                                                 : "vips or convert failed or is not installed "
                                                   "(scripts/bench.sh installs them)");
                return false;
            }
            runs[which].push_back(figures);
        }
        ++round;
    }
    report(state, "Process" + name, 1000000, runs[0]);
    const auto product = ZavrekBench::summarize(runs[0]);
    const char* const prefixes[] = {"vips", "vipsCli", "magick"};
    const char* const ratios[] = {"xVips", "xVipsCli", "xMagick"};
    const char* const names[] = {"Vips", "VipsCli", "Magick"};
    for (int k = 0; k < ways - 1; ++k) {
        const auto tool = ZavrekBench::summarize(runs[k + 1]);
        const std::string prefix = prefixes[k];
        state.counters[prefix + "MsMedian"] = tool.medianMs;
        state.counters[prefix + "MsSpread"] = tool.spreadMs;
        state.counters[prefix + "PeakMB"] = tool.peakMB;
        state.counters[ratios[k]] = product.medianMs / tool.medianMs;
        ZavrekBench::record(names[k] + name, 1000000, tool.meanMs * 1e6 / 1000000.0);
    }
    double load = 0;
    if (std::FILE* file = std::fopen("/proc/loadavg", "r")) {
        if (std::fscanf(file, "%lf", &load) != 1)
            load = 0;
        std::fclose(file);
    }
    state.counters["load1"] = load;
    return true;
}

// The product's job alone, round after round, reported under the name; false, the benchmark skipped, when
// it failed.
bool jobAlone(benchmark::State& state, const std::string& name, long n, const std::vector<std::string>& job,
              double& addedKb)
{
    std::vector<RunFigures> runs;
    for (auto _ : state) {
        RunFigures figures;
        if (!jobInFreshCopy(job, figures, addedKb)) {
            state.SkipWithError("the product's job failed");
            return false;
        }
        runs.push_back(figures);
    }
    report(state, name, n, runs);
    return true;
}

// The "speed and memory" pipeline; at the full size beside vips and convert.
void BM_ProcessPipelineTiff(benchmark::State& state)
{
    ZavrekBench::ImageFileTypes types;
    const int side = pipelineSide(state);
    const int margin = side / 50;
    const std::string& source = pictureFile("pipeline-" + std::to_string(side) + ".tif", side, side);
    const std::string out = benchSubfolder("pipeline-out");
    const std::vector<std::string> job = {"pipeline", source, out, std::to_string(side),
                                          std::to_string(margin)};
    double addedKb = 0;
    if (side == 5000) {
        const std::string tools = benchSubfolder("pipeline-tools");
        const std::string kept = std::to_string(side - 2 * margin);
        const std::string cropped = tools + "/vips-crop.v";
        const std::string shrunk = tools + "/vips-shrunk.v";
        const Commands vips = {{"/usr/bin/vips", "crop", source, cropped, std::to_string(margin),
                                std::to_string(margin), kept, kept},
                               {"/usr/bin/vips", "resize", cropped, shrunk, "0.9", "--kernel", "linear"},
                               {"/usr/bin/vips", "sharpen", shrunk, tools + "/vips.tif", "--sigma", "1"}};
        // The product's order: sharpened, then shrunk.
        const Commands magick = {
            {"/usr/bin/convert-im6.q16", source, "-crop",
             kept + "x" + kept + "+" + std::to_string(margin) + "+" + std::to_string(margin), "+repage",
             "-unsharp", "0x1+1+0", "-filter", "Triangle", "-resize", "90%", tools + "/magick.tif"}};
        const Competitors others = {
            {"pipeline", source, tools + "/vips-job.tif", std::to_string(side), std::to_string(margin)},
            vips,
            magick};
        if (!sideBySide(state, "PipelineTiff", job, others, addedKb))
            return;
    } else if (!jobAlone(state, "ProcessPipelineTiff", 1000, job, addedKb)) {
        return;
    }
    auto result = MImage::Create();
    const std::string written = out + "/" + fs::path(source).stem().string() + ".tif";
    if (!result->load(written, 0) || result->getWidth() != uint64_t((side - 2 * margin) * 9 / 10))
        state.SkipWithError("the result has another size");
    state.counters["addedMB"] = addedKb / 1024.0;
}

// The export of a 24-megapixel photograph with Brightness and Unsharp Mask to JPEG; at the full size beside
// vips and convert. vips has no command that chains two operations: the brightened picture goes through its
// own file format in the run's folder (in memory where /dev/shm is).
void BM_ProcessExportEffectsJpeg(benchmark::State& state)
{
    ZavrekBench::ImageFileTypes types;
    const bool full = state.range(0) == 24;
    const std::string& source =
        full ? pictureFile("photo-24mp.jpg", 6000, 4000) : pictureFile("photo-small.jpg", 60, 40);
    const std::string out = benchSubfolder("export-effects");
    const std::vector<std::string> job = {"export", source, out};
    double addedKb = 0;
    if (full) {
        const std::string tools = benchSubfolder("export-effects-tools");
        const std::string brightened = tools + "/vips-brightened.v";
        const Commands vips = {{"/usr/bin/vips", "linear", source, brightened, "1", "25.5", "--uchar"},
                               {"/usr/bin/vips", "sharpen", brightened, tools + "/vips.jpg", "--sigma", "1"}};
        // The product's JPEG: quality 100, colour at full resolution.
        const Commands magick = {{"/usr/bin/convert-im6.q16", source, "-evaluate", "add", "10%", "-unsharp",
                                  "0x1+1+0", "-quality", "100", "-sampling-factor", "1x1",
                                  tools + "/magick.jpg"}};
        const Competitors others = {{"export", source, tools + "/vips-job.jpg"}, vips, magick};
        if (!sideBySide(state, "ExportEffectsJpeg", job, others, addedKb))
            return;
    } else if (!jobAlone(state, "ProcessExportEffectsJpeg", 1000, job, addedKb)) {
        return;
    }
    auto result = MImage::Create();
    const std::string written = out + "/" + fs::path(source).stem().string() + ".jpg";
    if (!result->load(written, 0) || result->getWidth() != (full ? 6000u : 60u))
        state.SkipWithError("the result has another size");
    state.counters["addedMB"] = addedKb / 1024.0;
}

// The export of a sequence of four 24-megapixel photographs (hard links of one), each with Brightness and
// Unsharp Mask, to JPEG on one worker: each frame's file is written while the next frame is composed.
void BM_ProcessExportSequenceJpeg(benchmark::State& state)
{
    ZavrekBench::ImageFileTypes types;
    const bool full = state.range(0) == 24;
    const std::string& source =
        full ? pictureFile("photo-24mp.jpg", 6000, 4000) : pictureFile("photo-small.jpg", 60, 40);
    const auto frames = linksTo(source, full ? "sequence-full" : "sequence-small", 4);
    const std::string out = benchSubfolder("export-sequence");
    std::vector<std::string> arguments = {"sequence", out};
    arguments.insert(arguments.end(), frames.begin(), frames.end());
    double addedKb = 0;
    if (!jobAlone(state, "ProcessExportSequenceJpeg", full ? 1000000 : 1000, arguments, addedKb))
        return;
    for (const auto& frame : frames) {
        auto result = MImage::Create();
        if (!result->load(out + "/" + fs::path(frame).stem().string() + ".jpg", 0) ||
            result->getWidth() != (full ? 6000u : 60u))
            state.SkipWithError("a frame is missing or has another size");
    }
    state.counters["addedMB"] = addedKb / 1024.0;
}

// The composition of the export benchmark, imported once per size.
const ImageProject& exportProject(bool full)
{
    static std::map<bool, ImageProject> made;
    auto found = made.find(full);
    if (found != made.end())
        return found->second;
    ZavrekBench::ImageFileTypes types;
    const int width = full ? 1920 : 64;
    const int height = full ? 1080 : 36;
    const int frames = full ? 100 : 4;
    const std::string& source = pictureFile("frame-" + std::to_string(width) + ".jpg", width, height);
    ImageProject project = ZavrekBench::newImageProject();
    if (!importFiles(project, linksTo(source, full ? "frames-full" : "frames-small", frames)))
        project = ImageProject();
    return made[full] = project;
}

void BM_ProcessExportFrames(benchmark::State& state)
{
    const bool full = state.range(0) == 1080;
    const int workers = static_cast<int>(state.range(1));
    const ImageProject& project = exportProject(full);
    if (!project.model) {
        state.SkipWithError("the frames could not be imported");
        return;
    }
    const int frames = static_cast<int>(project.assembly->getDocumentCount());
    const std::string out = benchSubfolder("export-" + std::to_string(workers));
    std::vector<RunFigures> runs;
    for (auto _ : state) {
        RunFigures figures;
        if (!measureRun(figures,
                        [&] { return exportComposition(project, out, ".jpg", "None", 1.0, workers); })) {
            state.SkipWithError("the export failed");
            return;
        }
        runs.push_back(figures);
    }
    report(state, "ProcessExportFrames" + std::to_string(workers), full ? 1000000 : 1000, runs);
    double seconds = 0;
    for (const auto& run : runs)
        seconds += run.seconds;
    state.counters["fps"] = frames * static_cast<double>(runs.size()) / seconds;
}

double loadNow()
{
    double load = 0;
    if (std::FILE* file = std::fopen("/proc/loadavg", "r")) {
        if (std::fscanf(file, "%lf", &load) != 1)
            load = 0;
        std::fclose(file);
    }
    return load;
}

// The export by bands beside the same export of the frame composed whole, in the same build, and beside
// libvips's job of the same work on all its threads (tools/VipsJob.cpp, where it is built): every way a
// whole process, timed from its start to its exit, its start-up, the read of the picture and the file
// written counted on every side, in turn in every round with their order turned from round to round.
// The bands' figures are the benchmark's counters; "wholeMsMedian", "vipsMsMedian" ... stand beside them
// with the ratios of the medians ("xWhole", "xVips"), and the load before and after the rounds.
void bandsBesideWhole(benchmark::State& state, const std::string& name, const std::vector<std::string>& job,
                      const std::vector<std::string>& vipsJob, long n)
{
    static const std::string vips = ZavrekBench::programBeside("zavrek-bench-vips-job");
    const bool withVips = !vipsJob.empty() && access(vips.c_str(), X_OK) == 0;
    std::vector<std::string> whole = job;
    whole[0] += "-whole";
    std::vector<std::string> vipsCommand = {vips, ZavrekBench::benchSubfolder("child-time") + "/seconds.txt"};
    vipsCommand.insert(vipsCommand.end(), vipsJob.begin(), vipsJob.end());
    const int ways = withVips ? 3 : 2;
    std::vector<RunFigures> runs[3];
    const double loadBefore = loadNow();
    int round = 0;
    for (auto _ : state) {
        for (int k = 0; k < ways; ++k) {
            const int which = (round + k) % ways;
            RunFigures figures;
            const bool done = which == 0 ? ZavrekBench::runFreshCopyProcess(kImageProcessJob, job, figures)
                              : which == 1
                                  ? ZavrekBench::runFreshCopyProcess(kImageProcessJob, whole, figures)
                                  : runProgram(vipsCommand, figures);
            if (!done) {
                state.SkipWithError(which == 0   ? "the export by bands failed"
                                    : which == 1 ? "the export of the frame whole failed"
                                                 : "the libvips job failed");
                return;
            }
            runs[which].push_back(figures);
        }
        ++round;
    }
    report(state, "ProcessBands" + name, n, runs[0]);
    const auto bands = ZavrekBench::summarize(runs[0]);
    const char* const prefixes[] = {"whole", "vips"};
    const char* const names[] = {"ProcessWhole", "VipsWithStart"};
    for (int k = 1; k < ways; ++k) {
        const auto other = ZavrekBench::summarize(runs[k]);
        const std::string prefix = prefixes[k - 1];
        state.counters[prefix + "MsMedian"] = other.medianMs;
        state.counters[prefix + "MsSpread"] = other.spreadMs;
        state.counters[prefix + "PeakMB"] = other.peakMB;
        state.counters[k == 1 ? "xWhole" : "xVips"] = bands.medianMs / other.medianMs;
        ZavrekBench::record(names[k - 1] + name, n, other.meanMs * 1e6 / double(n));
    }
    state.counters["loadBefore"] = loadBefore;
    state.counters["loadAfter"] = loadNow();
}

// The export of the 24-megapixel photograph with Brightness +10 % and Unsharp Mask to JPEG at quality 100
// with colour at full resolution: by bands, whole, and by libvips.
void BM_ProcessBandsExportJpeg(benchmark::State& state)
{
    ZavrekBench::ImageFileTypes types;
    const bool full = state.range(0) == 24;
    const std::string& source =
        full ? pictureFile("photo-24mp.jpg", 6000, 4000) : pictureFile("photo-small.jpg", 60, 40);
    const std::string out = benchSubfolder("bands-export");
    const std::string tools = benchSubfolder("bands-export-tools");
    bandsBesideWhole(state, "ExportJpeg", {"export", source, out},
                     full ? std::vector<std::string>{"export", source, tools + "/vips-job.jpg"}
                          : std::vector<std::string>{},
                     full ? 1000000 : 1000);
}

// The "speed and memory" pipeline (a 5000 x 5000 TIFF cut by 100 pixels at every edge, sharpened, shrunk
// to 90 %, saved as TIFF): by bands, whole, and by libvips.
void BM_ProcessBandsPipelineTiff(benchmark::State& state)
{
    ZavrekBench::ImageFileTypes types;
    const int side = pipelineSide(state);
    const int margin = side / 50;
    const std::string& source = pictureFile("pipeline-" + std::to_string(side) + ".tif", side, side);
    const std::string out = benchSubfolder("bands-pipeline");
    const std::string tools = benchSubfolder("bands-pipeline-tools");
    bandsBesideWhole(state, "PipelineTiff",
                     {"pipeline", source, out, std::to_string(side), std::to_string(margin)},
                     side == 5000 ? std::vector<std::string>{"pipeline", source, tools + "/vips-job.tif",
                                                             std::to_string(side), std::to_string(margin)}
                                  : std::vector<std::string>{},
                     side == 5000 ? 1000000 : 1000);
}

struct ThumbnailSet
{
    std::vector<std::string> files;
    std::vector<MMediaChannel::Shared> channels;
    ImageProject project;
};

const ThumbnailSet& thumbnailSet(bool full)
{
    static std::map<bool, ThumbnailSet> made;
    auto found = made.find(full);
    if (found != made.end())
        return found->second;
    ZavrekBench::ImageFileTypes types;
    const std::string& source =
        full ? pictureFile("photo-24mp.jpg", 6000, 4000) : pictureFile("photo-small.jpg", 60, 40);
    ThumbnailSet set;
    set.project = ZavrekBench::newImageProject();
    set.files = linksTo(source, full ? "thumbs-full" : "thumbs-small", full ? 100 : 4);
    for (const auto& file : set.files)
        if (const auto media = set.project.library->addMediaFile(file, "MImageFileMedia"))
            set.channels.push_back(media->getChannel(0));
    return made[full] = set;
}

bool makeThumbnails(const MMediaChannelThumbnail::Shared& thumbnail, const ThumbnailSet& set)
{
    for (const auto& channel : set.channels) {
        auto context = NProcess::MOperationContext::Create(thumbnail, nullptr, nullptr, nullptr);
        context->addContextItem(channel);
        context->addContextItem(MIndex::Create(0));
        auto task = NProcess::MOperationTask::Create(thumbnail, NProcess::MTaskController::Create(), context,
                                                     nullptr, std::string());
        if (!thumbnail->execute(task) || !MImage::Cast(task->getOutputObject()))
            return false;
    }
    return true;
}

void thumbnails(benchmark::State& state, bool cold)
{
    const bool full = state.range(0) == 24;
    const ThumbnailSet& set = thumbnailSet(full);
    if (set.channels.size() != set.files.size() || set.files.empty()) {
        state.SkipWithError("the pictures could not be imported");
        return;
    }
    auto thumbnail = MMediaChannelThumbnail::Create();
    thumbnail->getWidth()->setValue(256);
    thumbnail->getHeight()->setValue(256);
    const std::string cache = thumbnail->getCacheDir();
    if (cache.empty()) {
        state.SkipWithError("no cache folder");
        return;
    }
    std::error_code ec;
    fs::remove_all(cache, ec);
    if (!cold && !makeThumbnails(thumbnail, set)) {
        state.SkipWithError("the thumbnails failed");
        return;
    }
    std::vector<RunFigures> runs;
    for (auto _ : state) {
        if (cold) {
            state.PauseTiming();
            fs::remove_all(cache, ec);
            state.ResumeTiming();
        }
        RunFigures figures;
        if (!measureRun(figures, [&] { return makeThumbnails(thumbnail, set); })) {
            state.SkipWithError("the thumbnails failed");
            return;
        }
        runs.push_back(figures);
    }
    report(state, cold ? "ProcessThumbnailsCold" : "ProcessThumbnailsCached", full ? 1000000 : 1000, runs);
}

void BM_ProcessThumbnailsCold(benchmark::State& state)
{
    thumbnails(state, true);
}

void BM_ProcessThumbnailsCached(benchmark::State& state)
{
    thumbnails(state, false);
}

void BM_VipsThumbnails(benchmark::State& state)
{
    const bool full = state.range(0) == 24;
    const ThumbnailSet& set = thumbnailSet(full);
    const std::string out = benchSubfolder("vips-thumbs");
    std::vector<std::string> command = {"/usr/bin/vipsthumbnail", "--size", "256", "-o", out + "/%s.jpg"};
    command.insert(command.end(), set.files.begin(), set.files.end());
    std::vector<RunFigures> runs;
    for (auto _ : state) {
        RunFigures figures;
        if (!runProgram(command, figures)) {
            state.SkipWithError("vipsthumbnail failed or is not installed (scripts/bench.sh installs it)");
            return;
        }
        runs.push_back(figures);
    }
    report(state, "VipsThumbnails", full ? 1000000 : 1000, runs);
}

const bool processRatios = [] {
    ZavrekBench::addRatio("ProcessPipelineTiff", "VipsPipelineTiff");
    ZavrekBench::addRatio("ProcessPipelineTiff", "VipsCliPipelineTiff");
    ZavrekBench::addRatio("ProcessPipelineTiff", "MagickPipelineTiff");
    ZavrekBench::addRatio("ProcessExportEffectsJpeg", "VipsExportEffectsJpeg");
    ZavrekBench::addRatio("ProcessExportEffectsJpeg", "VipsCliExportEffectsJpeg");
    ZavrekBench::addRatio("ProcessExportEffectsJpeg", "MagickExportEffectsJpeg");
    ZavrekBench::addRatio("ProcessBandsExportJpeg", "ProcessWholeExportJpeg");
    ZavrekBench::addRatio("ProcessBandsExportJpeg", "VipsWithStartExportJpeg");
    ZavrekBench::addRatio("ProcessBandsPipelineTiff", "ProcessWholePipelineTiff");
    ZavrekBench::addRatio("ProcessBandsPipelineTiff", "VipsWithStartPipelineTiff");
    ZavrekBench::addRatio("ProcessThumbnailsCold", "VipsThumbnails");
    ZavrekBench::addRatio("ProcessThumbnailsCached", "VipsThumbnails");
    ZavrekBench::addRatio("ProcessExportFrames8", "ProcessExportFrames1");
    return true;
}();

} // namespace

BENCHMARK(BM_ProcessPipelineTiff)
    ->Arg(1000)
    ->Arg(5000)
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime()
    ->Iterations(5);
BENCHMARK(BM_ProcessExportEffectsJpeg)
    ->Arg(1000)
    ->Arg(24)
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime()
    ->Iterations(5);
BENCHMARK(BM_ProcessBandsExportJpeg)
    ->Arg(1000)
    ->Arg(24)
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime()
    ->Iterations(7);
BENCHMARK(BM_ProcessBandsPipelineTiff)
    ->Arg(1000)
    ->Arg(5000)
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime()
    ->Iterations(7);
BENCHMARK(BM_ProcessExportSequenceJpeg)
    ->Arg(1000)
    ->Arg(24)
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime()
    ->Iterations(3);
BENCHMARK(BM_ProcessExportFrames)
    ->Args({1000, 2})
    ->Args({1080, 1})
    ->Args({1080, 2})
    ->Args({1080, 4})
    ->Args({1080, 8})
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime()
    ->Iterations(2);
BENCHMARK(BM_ProcessThumbnailsCold)
    ->Arg(1000)
    ->Arg(24)
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime()
    ->Iterations(2);
BENCHMARK(BM_ProcessThumbnailsCached)
    ->Arg(1000)
    ->Arg(24)
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime()
    ->Iterations(3);
BENCHMARK(BM_VipsThumbnails)->Arg(24)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(2);
