// The image processing plug-in, linked from its objects, on the jobs image programs are compared on:
//
// - A 5000 x 5000 RGB TIFF loaded into a project, cropped by 100 pixels at every edge with the canvas size,
//   shrunk to 90 % with the linear resize of the export and saved as TIFF, against the same with vips and
//   with ImageMagick's convert (argument 5000; 1000 is the smoke run's 100 x 100 picture, which the
//   programs compared with are not run on).
// - The export of a composition of 100 frames of 1920 x 1080 to JPEG with 1, 2, 4 and 8 workers, in frames
//   per second (first argument 1080; 1000 for the smoke run's four small frames).
// - Thumbnails of 256 pixels of 100 JPEGs of 24 megapixels, cold and from the disk cache, against
//   vipsthumbnail (argument 24; 1000 for the smoke run's four small pictures).
//
// Wall time per run, and the peak of the resident memory a run adds ("peakMB": for this program the high
// water mark above what it held before, for a tool the whole process's).

#include "BenchCommon.h"
#include "BenchImageProject.h"
#include "BenchPictures.h"
#include "BenchRuns.h"

#include "Command/MCommand.h"
#include "ImageLayerStandIns.h"
#include "ImageModel/CNewImageDocumentFromFile.h"
#include "ImageModel/MImageDocument.h"
#include "ImageProcess/CSaveCompositionFrames.h"
#include "ImageProcess/MMediaChannelThumbnail.h"
#include "ImageProcess/OImageCanvasResize.h"
#include "Media/MImage.h"
#include "Model/MDocumentFrame.h"
#include "Process/MOperationContext.h"
#include "Process/MOperationTask.h"
#include "Process/MProgressIndicator.h"
#include "Process/MTaskController.h"
#include "Reflection/MIndex.h"
#include "Reflection/MObjectFactory.h"

#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cmath>
#include <filesystem>
#include <fstream>
#include <functional>
#include <map>
#include <thread>

extern char** environ;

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

// Crop by the canvas size: the canvas shrinks by twice the margin and the picture moves up and left by it.
bool cropCanvas(const MImageDocument::Shared& document, int side, int margin)
{
    const auto transforms = document->getTransformOperations();
    OImageCanvasResize::Shared canvasSize;
    for (uint64_t i = 0; transforms && i < transforms->getOperationCount(); ++i)
        if (auto found = OImageCanvasResize::Cast(transforms->getOperation(i)))
            canvasSize = found;
    const auto layer =
        ImageLayerTest::OImageFileObject::Cast(document->getOperationSequence()->getOperation(0));
    if (!canvasSize || !layer)
        return false;
    auto frame =
        NModel::MDocumentFrame::Cast(MObjectFactory::Singleton()->createObject("MImageDocumentFrame"));
    frame->setDocument(document);
    const auto context = NProcess::MOperationContext::Create(canvasSize, frame, nullptr, nullptr);
    const auto task = NProcess::MOperationTask::Create(canvasSize, NProcess::MTaskController::Create(),
                                                       context, nullptr, std::string());
    if (!std::static_pointer_cast<NProcess::MRunnable>(canvasSize)->initialize(task))
        return false;
    const double kept = side - 2.0 * margin;
    canvasSize->getSize()->setAbsoluteValue({kept, kept});
    if (!canvasSize->parameterChanged(canvasSize->getSize(), context))
        return false;
    layer->getPosition()->setAbsoluteValue({side / 2.0 - margin, side / 2.0 - margin});
    return true;
}

int pipelineSide(const benchmark::State& state)
{
    return state.range(0) == 5000 ? 5000 : 100;
}

void BM_ProcessPipelineTiff(benchmark::State& state)
{
    ZavrekBench::ImageFileTypes types;
    const int side = pipelineSide(state);
    const int margin = side / 50;
    const std::string& source = pictureFile("pipeline-" + std::to_string(side) + ".tif", side, side);
    const std::string out = benchSubfolder("pipeline-out");
    std::vector<RunFigures> runs;
    for (auto _ : state) {
        RunFigures figures;
        const bool done = measureRun(figures, [&] {
            ImageProject project = ZavrekBench::newImageProject();
            return importFiles(project, {source}) &&
                   cropCanvas(MImageDocument::Cast(project.assembly->getDocument(0)), side, margin) &&
                   exportComposition(project, out, ".tif", "Scale", 0.9, 1);
        });
        if (!done) {
            state.SkipWithError("the pipeline failed");
            return;
        }
        runs.push_back(figures);
    }
    auto result = MImage::Create();
    const std::string written = out + "/" + fs::path(source).stem().string() + ".tif";
    if (!result->load(written, 0) || result->getWidth() != uint64_t((side - 2 * margin) * 9 / 10))
        state.SkipWithError("the result has another size");
    report(state, "ProcessPipelineTiff", side == 5000 ? 1000000 : 1000, runs);
}

void toolPipeline(benchmark::State& state, const char* name,
                  const std::function<std::vector<std::vector<std::string>>(
                      const std::string&, const std::string&, int, int)>& commands)
{
    const int side = pipelineSide(state);
    const int margin = side / 50;
    const std::string& source = pictureFile("pipeline-" + std::to_string(side) + ".tif", side, side);
    const std::string out = benchSubfolder("pipeline-tools");
    std::vector<RunFigures> runs;
    for (auto _ : state) {
        RunFigures figures;
        for (const auto& command : commands(source, out, side, margin))
            if (!runProgram(command, figures)) {
                state.SkipWithError(
                    (command[0] + " failed or is not installed (scripts/bench.sh installs it)").c_str());
                return;
            }
        runs.push_back(figures);
    }
    report(state, name, side == 5000 ? 1000000 : 1000, runs);
}

void BM_VipsPipelineTiff(benchmark::State& state)
{
    toolPipeline(
        state, "VipsPipelineTiff", [](const std::string& in, const std::string& out, int side, int margin) {
            const std::string kept = std::to_string(side - 2 * margin);
            const std::string cropped = out + "/vips-crop.v";
            return std::vector<std::vector<std::string>>{
                {"/usr/bin/vips", "crop", in, cropped, std::to_string(margin), std::to_string(margin), kept,
                 kept},
                {"/usr/bin/vips", "resize", cropped, out + "/vips.tif", "0.9", "--kernel", "linear"}};
        });
}

void BM_MagickPipelineTiff(benchmark::State& state)
{
    toolPipeline(state, "MagickPipelineTiff",
                 [](const std::string& in, const std::string& out, int side, int margin) {
                     const std::string kept = std::to_string(side - 2 * margin);
                     return std::vector<std::vector<std::string>>{
                         {"/usr/bin/convert-im6.q16", in, "-crop",
                          kept + "x" + kept + "+" + std::to_string(margin) + "+" + std::to_string(margin),
                          "+repage", "-filter", "Triangle", "-resize", "90%", out + "/magick.tif"}};
                 });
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
    ZavrekBench::addRatio("ProcessPipelineTiff", "MagickPipelineTiff");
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
    ->Iterations(3);
// The programs compared with run only for the figures, never in the smoke run the tests start.
BENCHMARK(BM_VipsPipelineTiff)->Arg(5000)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(3);
BENCHMARK(BM_MagickPipelineTiff)->Arg(5000)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(3);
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
