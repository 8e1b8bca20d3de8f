// The canvas renderer's rule under ThreadSanitizer: a request hands the render process a snapshot of the
// frame, so a thread that edits the model (and makes the requests, as the GUI thread does) never meets the
// render worker on the same objects; and the picture delivered last is that of the last request.

#include "CanvasRendererPlugins.h"
#include "ImageUi/MFrameRenderer.h"
#include "InstalledImagePlugins.h"
#include "Media/MImage.h"
#include "Media/MMediaDocumentAssembly.h"
#include "Media/MMediaLibrary.h"
#include "Media/PMedia.h"
#include "Model/MCompositionFrame.h"
#include "Model/MModel.h"
#include "PluginInstallation.h"
#include "Process/MOperationContext.h"
#include "Process/MOperationSequence.h"
#include "Process/MOperationTask.h"
#include "Process/MProcess.h"
#include "Process/MSizeParameter.h"
#include "Process/MTask.h"
#include "Process/MTaskController.h"
#include "Reflection/ClassDefinition.h"
#include "Reflection/MObjectFactory.h"
#include "Reflection/MString.h"
#include "Reflection/MTransactionManager.h"
#include "Runtime/MPackageManager.h"
#include "Runtime/MPlugin.h"
#include "Runtime/MProductManager.h"
#include "TestPictures.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <mutex>
#include <thread>

using namespace NReflection;
namespace fs = std::filesystem;

namespace {

// What the viewer would show: the pictures as they arrive on the process thread.
struct Received
{
    std::mutex lock;
    NMedia::MImage::Shared last;
    int count = 0;
};

} // namespace

TEST(FrameRendererThreads, EditsWhileRenderingMeetNothingAndTheLastRequestShows)
{
    const std::string folder = CanvasRendererPlugins::home().folder();
    ASSERT_TRUE(CanvasRendererPlugins::load());
    (void)NProcess::MFrameRenderer::Class();
    const std::string picture = folder + "Harbour.png";
    ASSERT_TRUE(ZavrekTest::writePng(picture, 96, 64, 3, [](unsigned x, unsigned y, unsigned c) {
        return (x * 7 + y * 3 + c * 50) % 256;
    }));
    InstalledImagePlugins::ImageDocumentProject project;
    ASSERT_TRUE(InstalledImagePlugins::ImageDocumentProject::import(picture, project));
    const auto model = project.model;
    const auto composition = project.composition;
    const auto document = project.document;
    const auto canvasSize = project.canvasSize();
    ASSERT_TRUE(canvasSize);
    const auto size = project.canvasSizeParameter(NModel::MCompositionFrame::Create(composition, 0, false));
    ASSERT_TRUE(size);
    auto* transactions = MTransactionManager::Singleton().get();

    Received received;
    auto viewer = MString::Create("viewer");
    auto renderer =
        NProcess::MFrameRenderer::Create(viewer, [&received](const NMedia::MImage::Shared& image) {
            std::lock_guard<std::mutex> lock(received.lock);
            received.last = image;
            ++received.count;
        });
    auto process = NProcess::MProcess::CreateLiveProcess("MCompositionFrameProcess", 5000, renderer, 1);
    ASSERT_TRUE(process);

    constexpr int kEdits = 60;
    std::thread editor([&] {
        // This thread owns the model from here on, as the GUI thread does in the program.
        auto frame = NModel::MCompositionFrame::Create(composition, 0, true);
        auto documentFrame = frame->getDocumentFrame(document);
        const auto context = NProcess::MOperationContext::Create(canvasSize, documentFrame, nullptr, nullptr);
        for (int i = 1; i <= kEdits; ++i) {
            (void)transactions->beginTransaction(model, 4711);
            size->setAbsoluteValue({96.0 + i, 64.0 + i});
            (void)canvasSize->parameterChanged(size, context);
            (void)transactions->endTransaction(model, 4711);
            (void)renderer->request(i == 1 ? frame : nullptr, 1.0f, true, false);
            std::this_thread::sleep_for(std::chrono::milliseconds(i % 3 == 0 ? 9 : 1));
        }
    });
    editor.join();

    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(120);
    auto lastShows = [&] {
        std::lock_guard<std::mutex> lock(received.lock);
        return received.last && received.last->getWidth() == 96u + kEdits &&
               renderer->isLatest(received.last);
    };
    bool done = false;
    while (!done && std::chrono::steady_clock::now() < deadline) {
        done = lastShows();
        if (!done)
            std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    EXPECT_TRUE(done);
    EXPECT_EQ(renderer->getRequestCount(), uint64_t(kEdits));
    {
        std::lock_guard<std::mutex> lock(received.lock);
        ASSERT_TRUE(received.last);
        EXPECT_EQ(received.last->getHeight(), 64u + kEdits);
        // Requests collapse: far fewer pictures than requests arrive.
        EXPECT_LE(received.count, kEdits);
    }
    EXPECT_TRUE(process->terminateProcess());
    NProcess::MProcess::terminateAllProcesses();
}
