// Importing image files into a project's media library (their information only, no pixels) against reading
// the same information with the decoder libraries alone, and saving and opening the project that holds the
// library.
//
// The argument is the number of files: ten for the smoke run, a thousand for the figures, a third each of
// PNG, JPEG and TIFF pictures. Files go to /dev/shm where it exists, so that the disk does not enter the
// figures.

#include "BenchCommon.h"
#include "BenchPictures.h"

#include "Media/CImportMedia.h"
#include "Media/MImage.h"
#include "Media/MImageInfo.h"
#include "Media/MMediaLibrary.h"
#include "Model/MModel.h"
#include "Process/MTask.h"
#include "Reflection/AttributeKeys.h"
#include "Reflection/ClassDefinition.h"
#include "Serialization/MSerializerFactory.h"

#include <png.h>
#include <tiffio.h>

#include <cstdio>
// libjpeg needs the standard definitions first.
#include <jpeglib.h>

#include <chrono>
#include <filesystem>
#include <map>
#include <string>
#include <vector>

using namespace NMedia;
using namespace NReflection;

namespace {

// The image media type of the benchmark, as the image document model declares one: its information is
// its file's.
class BenchImageMedia : public MMediaFile
{
    ZAVREK_CLASS(BenchImageMedia, MMediaFile, ZAVREK_NO_FIELDS)

public:
    // Only the success of the read is kept. The object that MImageInfo::Create returns is dropped
    // at once, so nothing read here is stored in the medium.
    bool loadInfo(NCore::MessageLog* log = nullptr) override
    {
        return MImageInfo::Create(getAbsolutePath(), log) != nullptr;
    }
};

// This one list goes to ZAVREK_CLASS in the class and to ZAVREK_DEFINE_CLASS below, so a field
// added here reaches both. The two must be given the same list.
#define BenchProjectModel_FIELDS(F, C) F(C, OBJECT, MediaLibrary, MMediaLibrary)

// A project that holds its media library, as the product's model does.
class BenchProjectModel : public NModel::MModel
{
    ZAVREK_CLASS(BenchProjectModel, NModel::MModel, BenchProjectModel_FIELDS)
};

} // namespace

ZAVREK_DEFINE_CLASS(BenchProjectModel, "MModel", BenchProjectModel_FIELDS)
ZAVREK_DEFINE_CLASS(BenchImageMedia, "MMediaFile", ZAVREK_NO_FIELDS,
                    type->setDecoration(Attribute::CustomInputExtensions,
                                        MString::Create(std::string(".png,.jpg,.tif")));
                    type->setDecoration(Attribute::InfoLabel, MString::Create(std::string("Bench image")));)

namespace {

const std::string& libraryBenchFolder()
{
    return ZavrekBench::benchFolder();
}

// All five benchmarks fetch their files here, so the call of Class() comes before any import. Its
// result is not used; the call is made for its effect alone.
const std::vector<std::string>& libraryFiles(long count)
{
    BenchImageMedia::Class();
    return ZavrekBench::pictureFiles(count);
}

using ZavrekBench::fileCount;

// Holds a reference of its own to the model and to the library. Assigning an empty LibraryProject
// lets go of both.
struct LibraryProject
{
    BenchProjectModel::Shared model;
    MMediaLibrary::Shared library;
};

LibraryProject newLibraryProject()
{
    LibraryProject project;
    project.model = BenchProjectModel::Create();
    project.library = MMediaLibrary::Create();
    // The link is made both ways: the model holds the library, and the library is told its model.
    project.model->setMediaLibrary(project.library);
    project.library->setModel(project.model);
    return project;
}

// True only if the command succeeds and the count of imported media equals the count of paths, so
// 999 media from 1000 files is a failure. Copying the paths into the list and creating the command
// and the task happen in here too, and therefore count in the time of BM_MediaImportPerFile.
bool importInto(const LibraryProject& project, const std::vector<std::string>& files)
{
    auto command = CImportMedia::Create();
    command->setTarget(project.library);
    auto list = MStringList::Create();
    list->getVector() = files;
    command->setFiles(list);
    auto task = NProcess::MTask::Create(command);
    return command->execute(task) && command->getImportedMedia()->getItemCount() == files.size();
}

// Each iteration imports into a fresh project, as a second import into the same library would meet
// files it already holds. Two clocks run side by side: the benchmark's own, paused around setup
// and teardown, and a steady_clock sum that feeds the recorded figure.
void BM_MediaImportPerFile(benchmark::State& state)
{
    // Fetched before the loop, so that preparing the pictures stays out of both clocks.
    const auto& files = libraryFiles(fileCount(state));
    double total = 0;
    for (auto _ : state) {
        state.PauseTiming();
        LibraryProject project = newLibraryProject();
        state.ResumeTiming();
        const auto start = std::chrono::steady_clock::now();
        if (!importInto(project, files)) {
            state.SkipWithError("the import missed files");
            // Leaving here also skips record(), so a failed run adds no figure for the ratios.
            return;
        }
        total += std::chrono::duration<double, std::nano>(std::chrono::steady_clock::now() - start).count();
        state.PauseTiming();
        // Lets go of the model and library while the clock is paused. Without it the destructor at
        // the end of the loop body would do so after ResumeTiming.
        project = LibraryProject();
        state.ResumeTiming();
    }
    // Nanoseconds per file: 40 ms summed over 2 iterations of 1000 files is 40,000,000 / 2 / 1000
    // = 20,000.
    ZavrekBench::record("MediaImportPerFile", static_cast<long>(files.size()),
                        total / static_cast<double>(state.iterations()) / static_cast<double>(files.size()));
    state.SetItemsProcessed(static_cast<int64_t>(state.iterations() * files.size()));
}

// The decoders' own header reads: the size and channels of each file, no pixels.
bool pngHeader(const std::string& path)
{
    FILE* file = std::fopen(path.c_str(), "rb");
    if (!file)
        return false;
    png_structp png = png_create_read_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
    // With no read struct there can be no info struct, so the one test of info below covers the
    // failure of either.
    png_infop info = png ? png_create_info_struct(png) : nullptr;
    bool ok = false;
    // setjmp gives 0 when called directly. An error inside libpng jumps back here with another
    // value, the block is skipped, ok stays false, and the cleanup below still runs.
    if (info && !setjmp(png_jmpbuf(png))) {
        png_init_io(png, file);
        png_read_info(png, info);
        ok = png_get_image_width(png, info) > 0;
    }
    // Accepts null structs, so it serves the failed creations as well.
    png_destroy_read_struct(&png, &info, nullptr);
    std::fclose(file);
    return ok;
}

bool jpegHeader(const std::string& path)
{
    FILE* file = std::fopen(path.c_str(), "rb");
    if (!file)
        return false;
    jpeg_decompress_struct info;
    jpeg_error_mgr errors;
    // The error manager has to be in place before jpeg_create_decompress, which already reports
    // its errors through it.
    info.err = jpeg_std_error(&errors);
    jpeg_create_decompress(&info);
    jpeg_stdio_src(&info, file);
    // TRUE demands an image: a stream holding only tables is then an error, not a second kind of
    // success.
    const bool ok = jpeg_read_header(&info, TRUE) == JPEG_HEADER_OK && info.image_width > 0;
    jpeg_destroy_decompress(&info);
    std::fclose(file);
    return ok;
}

bool tiffHeader(const std::string& path)
{
    // The handler belongs to the whole process, not to one file. Only warnings are silenced; the
    // error handler stays as it was.
    TIFFSetWarningHandler(nullptr);
    TIFF* tiff = TIFFOpen(path.c_str(), "r");
    if (!tiff)
        return false;
    // TIFFGetField leaves the variable alone when the tag is absent, so the zero remains and the
    // function returns false. The type matters too: the call is variadic and writes 32 bits
    // through the pointer.
    uint32_t width = 0;
    TIFFGetField(tiff, TIFFTAG_IMAGEWIDTH, &width);
    TIFFClose(tiff);
    return width > 0;
}

void BM_DecoderInfoPerFile(benchmark::State& state)
{
    const auto& files = libraryFiles(fileCount(state));
    double total = 0;
    for (auto _ : state) {
        const auto start = std::chrono::steady_clock::now();
        for (const auto& file : files) {
            const std::string extension = std::filesystem::path(file).extension().string();
            // The extension is compared exactly, and whatever is neither .png nor .jpg goes to
            // libtiff. Picking the decoder is part of the timed work.
            const bool ok = extension == ".png"   ? pngHeader(file)
                            : extension == ".jpg" ? jpegHeader(file)
                                                  : tiffHeader(file);
            if (!ok) {
                state.SkipWithError("a header could not be read");
                return;
            }
        }
        total += std::chrono::duration<double, std::nano>(std::chrono::steady_clock::now() - start).count();
    }
    ZavrekBench::record("DecoderInfoPerFile", static_cast<long>(files.size()),
                        total / static_cast<double>(state.iterations()) / static_cast<double>(files.size()));
    state.SetItemsProcessed(static_cast<int64_t>(state.iterations() * files.size()));
}

// The media library's own reader of the same information, which the import calls once per new file.
void BM_MediaInfoPerFile(benchmark::State& state)
{
    const auto& files = libraryFiles(fileCount(state));
    double total = 0;
    for (auto _ : state) {
        const auto start = std::chrono::steady_clock::now();
        // The info object is dropped within the condition, so letting go of it is timed along with
        // the read.
        for (const auto& file : files)
            if (!MImageInfo::Create(file)) {
                state.SkipWithError("a file could not be described");
                return;
            }
        total += std::chrono::duration<double, std::nano>(std::chrono::steady_clock::now() - start).count();
    }
    ZavrekBench::record("MediaInfoPerFile", static_cast<long>(files.size()),
                        total / static_cast<double>(state.iterations()) / static_cast<double>(files.size()));
    state.SetItemsProcessed(static_cast<int64_t>(state.iterations() * files.size()));
}

// The project with its library of the argument's files, saved and opened in the native text format.
void BM_MediaProjectSave(benchmark::State& state)
{
    const auto& files = libraryFiles(fileCount(state));
    // The project is filled once, before the loop, so only save() is timed.
    LibraryProject project = newLibraryProject();
    if (!importInto(project, files)) {
        state.SkipWithError("the import missed files");
        return;
    }
    const std::string path = libraryBenchFolder() + "/library.qob";
    // save() is given no path, so the model must have its own first. Each iteration writes to this
    // same path.
    project.model->setPathValue(path);
    for (auto _ : state)
        if (!project.model->save(nullptr)) {
            state.SkipWithError("the project could not be saved");
            return;
        }
    // The size of the file as the last iteration left it.
    state.counters["bytes"] = static_cast<double>(std::filesystem::file_size(path));
}

void BM_MediaProjectOpen(benchmark::State& state)
{
    const auto& files = libraryFiles(fileCount(state));
    LibraryProject project = newLibraryProject();
    const std::string path = libraryBenchFolder() + "/library-open.qob";
    project.model->setPathValue(path);
    // The order matters: the project is saved only once the import is complete, so the loop cannot
    // read a partly filled file.
    if (!importInto(project, files) || !project.model->save(nullptr)) {
        state.SkipWithError("the project could not be saved");
        return;
    }
    for (auto _ : state) {
        // Declared inside the loop, so each read starts from an empty pointer and the project just
        // read is let go within the timed part.
        MObject::Shared read;
        if (!MSerializerFactory::Singleton()->readAs(path, BenchProjectModel::Class(), read, nullptr)) {
            state.SkipWithError("the project could not be read");
            return;
        }
        auto model = BenchProjectModel::Cast(read);
        // A null model, from an object of another type, gives a null library, and the test below
        // reports both cases as one error. With 1000 files, exactly 1000 children must come back.
        auto library = model ? model->getMediaLibrary() : nullptr;
        if (!library || library->getMediaObjects()->getChildCount() != files.size()) {
            state.SkipWithError("the library came back incomplete");
            return;
        }
    }
}

// The constant exists only so that its initializer runs before main and registers the ratios. The
// names must match those given to record() letter for letter.
const bool libraryRatios = [] {
    ZavrekBench::addRatio("MediaImportPerFile", "DecoderInfoPerFile");
    ZavrekBench::addRatio("MediaImportPerFile", "MediaInfoPerFile");
    ZavrekBench::addRatio("MediaInfoPerFile", "DecoderInfoPerFile");
    return true;
}();

} // namespace

// Real time decides the number of iterations, so work done on other threads counts as well. The
// argument passes through fileCount(), which has the last word on how many files are used.
BENCHMARK(BM_MediaImportPerFile)->Arg(1000)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_DecoderInfoPerFile)->Arg(1000)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_MediaInfoPerFile)->Arg(1000)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_MediaProjectSave)->Arg(1000)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_MediaProjectOpen)->Arg(1000)->Unit(benchmark::kMillisecond)->UseRealTime();
