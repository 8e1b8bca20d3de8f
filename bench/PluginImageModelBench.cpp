// The image document model of the image plug-in, linked from the plug-in's objects: importing image files
// as image documents against the media library's import alone (the document layer must add little), and
// the frames that renders ask for, a blank canvas and a large JPEG medium, with the bytes each call asks
// the allocator for.
//
// The import's arguments are the number of files and the number the project holds before (ten each for the
// smoke run). The frames' argument is the scale in thousandths; the smoke run uses a canvas and a picture a
// hundredth of the size.

#include "BenchCommon.h"
#include "BenchImageProject.h"
#include "BenchPictures.h"

#include "Command/MCommand.h"
#include "ImageModel/CNewImageDocumentFromFile.h"
#include "ImageModel/MImageCanvas.h"
#include "ImageModel/MImageDocumentAssembly.h"
#include "ImageModel/MImageFileMedia.h"
#include "ImageModel/PImageModel.h"
#include "Media/CImportMedia.h"
#include "Media/MImage.h"
#include "Media/MMediaDocumentAssembly.h"
#include "Media/MMediaFactory.h"
#include "Media/MMediaLibrary.h"
#include "Media/PMedia.h"
#include "Model/MModel.h"
#include "Process/MFileParameter.h"
#include "Process/MPositionParameter.h"
#include "Process/MSizeParameter.h"
#include "Process/MTask.h"
#include "Reflection/ClassDefinition.h"
#include "Reflection/MObjectFactory.h"
#include "Reflection/MTransactionManager.h"
#include "Reflection/MTypeCollection.h"

#include <chrono>

using namespace NImage;
using namespace NMedia;
using namespace NReflection;

namespace {

using ZavrekBench::defineImageTypes;
using ZavrekBench::ImageFileTypes;
using ZavrekBench::ImageProject;
using ZavrekBench::newImageProject;

std::shared_ptr<MStringList> listOf(const std::vector<std::string>& files)
{
    auto list = MStringList::Create();
    list->getVector() = files;
    return list;
}

// The history of a project that is dropped goes with it, as when the application closes a model: else the
// next round's first transaction would release it inside the timed part.
void dropProject(ImageProject& project)
{
    if (project.model)
        (void)MTransactionManager::Singleton()->clearTransactions(project.model.get());
    project = ImageProject();
}

// The second argument is the number of files the project holds already, imported the same way before the
// timed import; their paths differ from those imported.
template <class Run> void importPerFile(benchmark::State& state, const char* name, Run run)
{
    defineImageTypes();
    ImageFileTypes types;
    const long count = ZavrekBench::fileCount(state);
    const long held = state.range(1) > 0 ? (ZavrekBench::smoke ? 10 : state.range(1)) : 0;
    const auto& all = ZavrekBench::pictureFiles(held + count);
    if (all.empty()) {
        state.SkipWithError("the pictures could not be written");
        return;
    }
    const std::vector<std::string> before(all.begin(), all.begin() + held);
    const std::vector<std::string> files(all.begin() + held, all.end());
    double total = 0;
    for (auto _ : state) {
        state.PauseTiming();
        ImageProject project = newImageProject();
        if (!before.empty() && !run(project, before, static_cast<std::size_t>(held))) {
            state.SkipWithError("the project could not be filled");
            return;
        }
        state.ResumeTiming();
        const auto start = std::chrono::steady_clock::now();
        if (!run(project, files, static_cast<std::size_t>(held + count))) {
            state.SkipWithError("the import missed files");
            return;
        }
        total += std::chrono::duration<double, std::nano>(std::chrono::steady_clock::now() - start).count();
        state.PauseTiming();
        dropProject(project);
        state.ResumeTiming();
    }
    const std::string recorded = held > 0 ? std::string(name) + "Holding" + std::to_string(held) : name;
    ZavrekBench::record(recorded, static_cast<long>(files.size()),
                        total / static_cast<double>(state.iterations()) / static_cast<double>(files.size()));
    state.SetItemsProcessed(static_cast<int64_t>(state.iterations() * files.size()));
}

// The files become media of the library and image documents of the composition, in two undo steps.
void BM_ImageDocumentImportPerFile(benchmark::State& state)
{
    importPerFile(state, "ImageDocumentImportPerFile",
                  [](const ImageProject& project, const auto& files, std::size_t total) {
                      auto command =
                          CNewImageDocumentFromFile::Cast(MObjectFactory::Singleton()->createCommand(
                              project.composition, CNewImageDocumentFromFile::Class(), project.model));
                      if (!command)
                          return false;
                      command->setFiles(listOf(files));
                      const bool done = command->execute(NProcess::MTask::Create(command));
                      return done && project.assembly->getDocumentCount() == total;
                  });
}

// The media library's import of the same files alone.
void BM_ImageMediaImportPerFile(benchmark::State& state)
{
    importPerFile(state, "ImageMediaImportPerFile",
                  [](const ImageProject& project, const auto& files, std::size_t total) {
                      auto command = CImportMedia::Create();
                      command->setTarget(project.library);
                      command->setFiles(listOf(files));
                      return command->execute(NProcess::MTask::Create(command)) &&
                             command->getImportedMedia()->getItemCount() == files.size() &&
                             project.library->getMediaObjects()->getChildCount() == total;
                  });
}

// Time and allocated bytes per frame.
template <class Make> void framePerCall(benchmark::State& state, Make make)
{
    const float scale = static_cast<float>(state.range(0)) / 1000.0f;
    const long long before = ZavrekBench::allocatedByteCount();
    const long countBefore = ZavrekBench::allocationCount();
    for (auto _ : state) {
        auto frame = MImage::Cast(make(scale));
        if (!frame || frame->getWidth() == 0) {
            state.SkipWithError("no frame");
            return;
        }
        benchmark::DoNotOptimize(frame->getPixels());
    }
    const double calls = static_cast<double>(state.iterations());
    state.counters["bytes/call"] = static_cast<double>(ZavrekBench::allocatedByteCount() - before) / calls;
    state.counters["allocs/call"] = static_cast<double>(ZavrekBench::allocationCount() - countBefore) / calls;
}

uint32_t side(uint32_t full)
{
    return ZavrekBench::smoke ? full / 10 : full;
}

// A blank 6000 x 4000 canvas: a zero-filled buffer of four floats a pixel on every call.
void BM_ImageCanvasFrame(benchmark::State& state)
{
    defineImageTypes();
    auto canvas = MImageCanvas::Create(side(6000), side(4000), 1, 4);
    canvas->setCanvasFrameCountValue(1);
    framePerCall(state, [&](float scale) { return canvas->getFrame(0, 0, scale); });
}

const std::string& largeJpeg()
{
    static const std::string path = [] {
        const std::string file = ZavrekBench::benchFolder() + "/large-" + std::to_string(side(6000)) + ".jpg";
        auto image = MImage::Create(side(6000), side(4000), 1, 3);
        float* values = image->getPixels();
        const std::size_t size = static_cast<std::size_t>(side(6000)) * side(4000) * 3;
        for (std::size_t i = 0; i < size; ++i)
            values[i] = static_cast<float>((i / 3 * 13 + i % 3 * 61) % 256);
        return image->save(file, Bits8) ? file : std::string();
    }();
    return path;
}

MImageFileMedia::Shared largeJpegMedia()
{
    defineImageTypes();
    if (largeJpeg().empty())
        return nullptr;
    return MImageFileMedia::Cast(
        MMediaFactory::Singleton()->createInputMediaFileObject(largeJpeg(), MImageFileMedia::Class()));
}

// A 24-megapixel JPEG medium that is not open: the file is decoded on every call.
void BM_ImageJpegMediaFrame(benchmark::State& state)
{
    const auto media = largeJpegMedia();
    if (!media) {
        state.SkipWithError("the picture could not be written");
        return;
    }
    framePerCall(state, [&](float scale) { return media->getFrame(0, 0, scale); });
}

// The same medium opened: every call gets its own copy of the decoded picture.
void BM_ImageOpenJpegMediaFrame(benchmark::State& state)
{
    const auto media = largeJpegMedia();
    if (!media || !media->open(Media_OpenRead)) {
        state.SkipWithError("the picture could not be opened");
        return;
    }
    framePerCall(state, [&](float scale) { return media->getFrame(0, 0, scale); });
    (void)media->close();
}

const bool imageModelRatios = [] {
    ZavrekBench::addRatio("ImageDocumentImportPerFile", "ImageMediaImportPerFile");
    ZavrekBench::addRatio("ImageDocumentImportPerFileHolding1000", "ImageMediaImportPerFileHolding1000");
    ZavrekBench::addRatio("ImageMediaImportPerFileHolding1000", "ImageMediaImportPerFile");
    return true;
}();

} // namespace

BENCHMARK(BM_ImageDocumentImportPerFile)
    ->Args({1000, 0})
    ->Args({1000, 1000})
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime();
BENCHMARK(BM_ImageMediaImportPerFile)
    ->Args({1000, 0})
    ->Args({1000, 1000})
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime();
BENCHMARK(BM_ImageCanvasFrame)->Arg(1000)->Arg(500)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_ImageJpegMediaFrame)->Arg(1000)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_ImageOpenJpegMediaFrame)->Arg(1000)->Unit(benchmark::kMillisecond)->UseRealTime();
