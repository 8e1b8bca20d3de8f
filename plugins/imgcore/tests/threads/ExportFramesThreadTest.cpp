// The image sequence export of the installed plug-ins on several workers at once, under ThreadSanitizer
// too: the workers of one run save into one folder that none of them finds made at the start, and each run
// starts as soon as the one before has told its end, while that run's process still winds down.

#include "CanvasRendererPlugins.h"
#include "ImageOperation/MImageFilter.h"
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
