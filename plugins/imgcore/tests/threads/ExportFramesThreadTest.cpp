// The image sequence export of the installed plug-ins, under ThreadSanitizer too: on several workers at once,
// whose run saves into one folder that none of them finds made at the start, each run starting as soon as
// the one before has told its end while that run's process still winds down; and on one worker, whose
// writer writes each frame beside the composing of the next.

#include "CanvasRendererPlugins.h"
#include "ImageOperation/MImageFilter.h"
#include "ImageOperation/MImageObject.h"
#include "Media/MImage.h"
#include "Media/MMediaDocumentAssembly.h"
#include "Model/MDocumentAssembly.h"
#include "Model/MDocumentComposition.h"
#include "PipelineExport.h"
#include "Process/MProcess.h"
#include "Reflection/ClassDefinition.h"
#include "TestPictures.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <filesystem>
#include <string>
#include <thread>
#include <vector>

namespace ExportThreadTypes {

// A stand-in effect at which the frames of a run meet: each waits, for a second at most, until the frames
// of every worker have come, so that all of them go on to the save at once.
class OTestMeetingPoint : public NImage::MImageFilter
{
    ZAVREK_CLASS(OTestMeetingPoint, NImage::MImageFilter, ZAVREK_NO_FIELDS)

public:
    // The frames that meet in the next run.
    static void expect(int frames)
    {
        arrived() = 0;
        expected() = frames;
    }

protected:
    bool doExecute(const TaskShared&) override
    {
        ++arrived();
        const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(1);
        while (arrived() < expected() && std::chrono::steady_clock::now() < end)
            std::this_thread::yield();
        return true;
    }

private:
    static std::atomic<int>& arrived()
    {
        static std::atomic<int> count{0};
        return count;
    }
    static std::atomic<int>& expected()
    {
        static std::atomic<int> count{0};
        return count;
    }
};

ZAVREK_DEFINE_CLASS(OTestMeetingPoint, "MImageFilter", ZAVREK_NO_FIELDS)

} // namespace ExportThreadTypes

namespace {

std::vector<std::string> filesIn(const std::string& folder)
{
    std::vector<std::string> names;
    if (std::filesystem::is_directory(folder))
        for (const auto& entry : std::filesystem::directory_iterator(folder))
            names.push_back(entry.path().filename().string());
    std::sort(names.begin(), names.end());
    return names;
}

class ExportFrames : public ::testing::Test
{
protected:
    static void SetUpTestSuite() { ASSERT_TRUE(CanvasRendererPlugins::load()); }
    static void TearDownTestSuite() { NProcess::MProcess::terminateAllProcesses(); }
};

// Small pictures whose frames meet before the save (at a stand-in effect), one frame for each worker, so
// that the workers reach the save at the same moment, each one for a folder that another worker may be
// making just then. A worker that took that folder for something in its way lost its frame, and the run
// told of it as a warning only, since the other frames were written.
TEST_F(ExportFrames, WorkersThatAllMakeTheOutputFolderWriteEveryFrame)
{
    const std::string home = CanvasRendererPlugins::home().folder() + "export/";
    const int frames = 8;
    std::vector<std::string> pictures;
    std::vector<std::string> expected;
    std::filesystem::create_directories(home + "in");
    for (int i = 0; i < frames; ++i) {
        const std::string name = "F" + std::to_string(i);
        pictures.push_back(home + "in/" + name + ".png");
        expected.push_back(name + ".png");
        ASSERT_TRUE(ZavrekTest::writePng(
            pictures.back(), 4, 4, 3, [i](unsigned, unsigned, unsigned c) { return 20u * unsigned(i) + c; }));
    }
    std::sort(expected.begin(), expected.end());
    const int workers = static_cast<int>(std::min<uint64_t>(frames, NProcess::MProcess::maxThreads()));

    for (int round = 0; round < 30; ++round) {
        SCOPED_TRACE("round " + std::to_string(round));
        // A project of its own for every round: the pictures a project keeps of its documents would spare
        // the next run the effects, the meeting point among them.
        InstalledImagePlugins::ImageDocumentProject project;
        ASSERT_TRUE(InstalledImagePlugins::ImageDocumentProject::import(pictures, project));
        const auto assembly = project.composition->getAssembly(0);
        ASSERT_TRUE(assembly);
        for (uint64_t i = 0; i < assembly->getDocumentCount(); ++i)
            ASSERT_TRUE(
                assembly->getDocument(i)->addOperation(ExportThreadTypes::OTestMeetingPoint::Create()));
        const std::string out = home + "out/" + std::to_string(round) + "/frames";
        ExportThreadTypes::OTestMeetingPoint::expect(workers);
        ASSERT_TRUE(PipelineExport::exportFrames(project.composition, project.model, out,
                                                 {".png", 0, "None", 1.0, workers}));
        ASSERT_EQ(filesIn(out), expected);
    }
}

} // namespace

namespace {

// One worker composes each frame while the writer writes the frame before it: every file holds its own
// frame's pixels, and the files were written in the order of the frames.
TEST_F(ExportFrames, OneWorkerWritesEachFrameBesideTheNextOnesComposing)
{
    const std::string home = CanvasRendererPlugins::home().folder() + "beside/";
    const int frames = 6;
    std::vector<std::string> pictures;
    std::filesystem::create_directories(home + "in");
    for (int i = 0; i < frames; ++i) {
        pictures.push_back(home + "in/S" + std::to_string(i) + ".png");
        ASSERT_TRUE(ZavrekTest::writePng(pictures.back(), 256, 192, 3, [i](unsigned, unsigned, unsigned c) {
            return 30u * unsigned(i) + c;
        }));
    }
    InstalledImagePlugins::ImageDocumentProject project;
    ASSERT_TRUE(InstalledImagePlugins::ImageDocumentProject::import(pictures, project));
    const std::string out = home + "out";
    ASSERT_TRUE(
        PipelineExport::exportFrames(project.composition, project.model, out, {".png", 0, "None", 1.0, 1}));
    auto previous = std::filesystem::file_time_type::min();
    for (int i = 0; i < frames; ++i) {
        const std::string path = out + "/S" + std::to_string(i) + ".png";
        const auto back = NMedia::MImage::Create();
        ASSERT_TRUE(back->load(path, 0)) << path;
        ASSERT_EQ(back->getWidth(), 256u);
        const float* pixels = back->getPixels();
        ASSERT_TRUE(pixels);
        const size_t plane = 256u * 192u;
        EXPECT_EQ(pixels[2 * plane + 100], float(30 * i + 2)) << path;
        const auto written = std::filesystem::last_write_time(path);
        EXPECT_GE(written, previous) << path;
        previous = written;
    }
}

} // namespace

namespace {

// Frames large enough that the export hands each frame's canvas on to the next one (a buffer past
// NMedia::SpareImages::MinimumBytes): a canvas handed on is black and transparent again, so what a narrower
// layer leaves of a later frame shows nothing of the frame before.
TEST_F(ExportFrames, ACanvasHandedOnToTheNextFrameStartsBlack)
{
    const std::string home = CanvasRendererPlugins::home().folder() + "handed/";
    const int frames = 3;
    const unsigned width = 1100;
    const unsigned height = 1000;
    std::vector<std::string> pictures;
    std::filesystem::create_directories(home + "in");
    for (int i = 0; i < frames; ++i) {
        pictures.push_back(home + "in/H" + std::to_string(i) + ".png");
        ASSERT_TRUE(
            ZavrekTest::writePng(pictures.back(), width, height, 3, [i](unsigned, unsigned, unsigned c) {
                return 60u + 40u * unsigned(i) + c;
            }));
    }
    InstalledImagePlugins::ImageDocumentProject project;
    ASSERT_TRUE(InstalledImagePlugins::ImageDocumentProject::import(pictures, project));
    const auto assembly = project.composition->getAssembly(0);
    ASSERT_TRUE(assembly);
    for (uint64_t i = 1; i < assembly->getDocumentCount(); ++i) {
        const auto sequence = assembly->getDocument(i)->getOperationSequence();
        const auto layer = NImage::MImageObject::Cast(sequence ? sequence->getOperation(0) : nullptr);
        ASSERT_TRUE(layer);
        layer->getSize()->setPercentileValue({50, 100});
    }
    const std::string out = home + "out";
    ASSERT_TRUE(
        PipelineExport::exportFrames(project.composition, project.model, out, {".png", 0, "None", 1.0, 1}));
    for (int i = 0; i < frames; ++i) {
        const std::string path = out + "/H" + std::to_string(i) + ".png";
        const auto back = NMedia::MImage::Create();
        ASSERT_TRUE(back->load(path, 0)) << path;
        ASSERT_EQ(back->getSpectrum(), 4u) << path;
        const float* pixels = back->getPixels();
        const size_t plane = size_t(width) * height;
        const size_t edge = 500 * size_t(width) + 10;
        const size_t middle = 500 * size_t(width) + 550;
        for (unsigned c = 0; c < 4; ++c) {
            const float drawn = c == 3 ? 255.0f : float(60 + 40 * i + int(c));
            EXPECT_EQ(pixels[c * plane + middle], drawn) << path << " channel " << c;
            EXPECT_EQ(pixels[c * plane + edge], i == 0 ? drawn : 0.0f) << path << " channel " << c;
        }
    }
}

} // namespace

namespace {

// A folder of pictures of several sizes on several workers at once: every worker asks the folder and the
// canvas for the sizes of its frames while the others do, and each file comes out at its picture's size.
TEST_F(ExportFrames, WorkersOfAFolderGiveEachFrameItsPicturesSize)
{
    const std::string home = CanvasRendererPlugins::home().folder() + "folder/";
    const std::string folder = home + "in";
    std::filesystem::create_directories(folder);
    const std::pair<unsigned, unsigned> sizes[] = {{48, 32}, {20, 30}, {64, 16},
                                                   {12, 40}, {48, 32}, {33, 17}};
    int number = 0;
    for (const auto& [width, height] : sizes)
        ASSERT_TRUE(
            ZavrekTest::writePng(folder + "/P" + std::to_string(number++) + ".png", width, height, 3,
                                 [](unsigned x, unsigned y, unsigned c) { return (x + y + c) % 200u; }));
    const int workers = static_cast<int>(std::min<uint64_t>(4, NProcess::MProcess::maxThreads()));
    for (int round = 0; round < 5; ++round) {
        SCOPED_TRACE("round " + std::to_string(round));
        InstalledImagePlugins::ImageDocumentProject project;
        ASSERT_TRUE(InstalledImagePlugins::ImageDocumentProject::importFolder(folder, project));
        const std::string out = home + "out/" + std::to_string(round);
        ASSERT_TRUE(PipelineExport::exportFrames(project.composition, project.model, out,
                                                 {".png", 0, "None", 1.0, workers}));
        for (int frame = 0; frame < int(std::size(sizes)); ++frame) {
            const auto back = NMedia::MImage::Create();
            const std::string path = out + "/in_" + std::to_string(frame + 1) + ".png";
            ASSERT_TRUE(back->load(path, 0)) << path;
            EXPECT_EQ(back->getWidth(), sizes[frame].first) << path;
            EXPECT_EQ(back->getHeight(), sizes[frame].second) << path;
        }
    }
}

} // namespace
