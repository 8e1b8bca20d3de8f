// The canvas renderer's rule under ThreadSanitizer: a request hands the render process a snapshot of the
// frame, so a thread that edits the model (and makes the requests, as the GUI thread does) never meets the
// render worker on the same objects; and the picture delivered last is that of the last request, of the
// whole frame or of a part of it.

#include "CanvasRendererPlugins.h"
#include "Core/PixelRect.h"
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
#include <functional>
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

// A picture imported into a project, its canvas size operation, and a renderer whose pictures land in
// `received`, with its live frame process.
struct RendererProject
{
    InstalledImagePlugins::ImageDocumentProject project;
    NProcess::MOperation::Shared canvasSize;
    decltype(project.canvasSizeParameter(nullptr)) size;
    Received received;
    // The renderer refers to its viewer weakly: the viewer lives as long as the renderer is used.
    std::shared_ptr<MString> viewer = MString::Create("viewer");
    NProcess::MFrameRenderer::Shared renderer;
    decltype(NProcess::MProcess::CreateLiveProcess("", 0, nullptr, 1)) process;

    ::testing::AssertionResult open(const std::string& name)
    {
        const std::string folder = CanvasRendererPlugins::home().folder();
        if (!CanvasRendererPlugins::load())
            return ::testing::AssertionFailure() << "the plug-ins did not load";
        (void)NProcess::MFrameRenderer::Class();
        const std::string picture = folder + name;
        if (!ZavrekTest::writePng(
                picture, 96, 64, 3,
                [](unsigned x, unsigned y, unsigned c) { return (x * 7 + y * 3 + c * 50) % 256; }) ||
            !InstalledImagePlugins::ImageDocumentProject::import(picture, project))
            return ::testing::AssertionFailure() << "no project of " << picture;
        canvasSize = project.canvasSize();
        size = project.canvasSizeParameter(NModel::MCompositionFrame::Create(project.composition, 0, false));
        if (!canvasSize || !size)
            return ::testing::AssertionFailure() << "no canvas size";
        renderer = NProcess::MFrameRenderer::Create(viewer, [this](const NMedia::MImage::Shared& image) {
            std::lock_guard<std::mutex> lock(received.lock);
            received.last = image;
            ++received.count;
        });
        process = NProcess::MProcess::CreateLiveProcess("MCompositionFrameProcess", 5000, renderer, 1);
        if (!process)
            return ::testing::AssertionFailure() << "no render process";
        return ::testing::AssertionSuccess();
    }

    // Sets the canvas size as its editor does, one undo step, on the thread that owns the model.
    void setSize(const NModel::MCompositionFrame::Shared& frame, double width, double height)
    {
        auto* transactions = MTransactionManager::Singleton().get();
        const auto context = NProcess::MOperationContext::Create(
            canvasSize, frame->getDocumentFrame(project.document), nullptr, nullptr);
        (void)transactions->beginTransaction(project.model, 4711);
        size->setAbsoluteValue({width, height});
        (void)canvasSize->parameterChanged(size, context);
        (void)transactions->endTransaction(project.model, 4711);
    }

    // Waits until the picture received last is the latest request's and holds.
    bool lastShows(const std::function<bool(const NMedia::MImage&)>& holds)
    {
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(120);
        while (std::chrono::steady_clock::now() < deadline) {
            {
                std::lock_guard<std::mutex> lock(received.lock);
                if (received.last && holds(*received.last) && renderer->isLatest(received.last))
                    return true;
            }
            std::this_thread::sleep_for(std::chrono::milliseconds(5));
        }
        return false;
    }
};

} // namespace

TEST(FrameRendererThreads, EditsWhileRenderingMeetNothingAndTheLastRequestShows)
{
    RendererProject shown;
    ASSERT_TRUE(shown.open("Harbour.png"));
    const auto& renderer = shown.renderer;
    Received& received = shown.received;

    constexpr int kEdits = 60;
    std::thread editor([&] {
        // This thread owns the model from here on, as the GUI thread does in the program.
        auto frame = NModel::MCompositionFrame::Create(shown.project.composition, 0, true);
        for (int i = 1; i <= kEdits; ++i) {
            shown.setSize(frame, 96.0 + i, 64.0 + i);
            (void)renderer->request(i == 1 ? frame : nullptr, 1.0f, true, false);
            std::this_thread::sleep_for(std::chrono::milliseconds(i % 3 == 0 ? 9 : 1));
        }
    });
    editor.join();

    EXPECT_TRUE(
        shown.lastShows([&](const NMedia::MImage& image) { return image.getWidth() == 96u + kEdits; }));
    EXPECT_EQ(renderer->getRequestCount(), uint64_t(kEdits));
    {
        std::lock_guard<std::mutex> lock(received.lock);
        ASSERT_TRUE(received.last);
        EXPECT_EQ(received.last->getHeight(), 64u + kEdits);
        // Requests collapse: far fewer pictures than requests arrive.
        EXPECT_LE(received.count, kEdits);
    }
    EXPECT_TRUE(shown.process->terminateProcess());
    NProcess::MProcess::terminateAllProcesses();
}

// As the canvas asks when its view shows a part: requests of the whole frame and of parts in turn while the
// model changes, each part delivered where it lies in the frame and the last request's picture shown last.
TEST(FrameRendererThreads, PartsAndWholeFramesInTurnMeetNothingAndTheLastPartShows)
{
    RendererProject shown;
    ASSERT_TRUE(shown.open("Quay.png"));
    constexpr int kEdits = 40;
    const NCore::PixelRect last{30, 20, 50, 40};
    std::thread editor([&] {
        auto frame = NModel::MCompositionFrame::Create(shown.project.composition, 0, true);
        for (int i = 1; i <= kEdits; ++i) {
            shown.setSize(frame, 96.0 + i, 64.0 + i);
            const NCore::PixelRect part = i == kEdits ? last : NCore::PixelRect{i, i / 2, 20 + i, 10 + i};
            (void)shown.renderer->request(i == 1 ? frame : nullptr, 1.0f, true, false, nullptr,
                                          i % 2 == 0 ? part : NCore::PixelRect());
            std::this_thread::sleep_for(std::chrono::milliseconds(i % 3 == 0 ? 9 : 1));
        }
    });
    editor.join();
    EXPECT_TRUE(shown.lastShows([&](const NMedia::MImage& image) {
        return image.getFramePlace() == last && image.getFrameWidth() == 96u + kEdits &&
               image.getFrameHeight() == 64u + kEdits;
    }));
    EXPECT_TRUE(shown.process->terminateProcess());
    NProcess::MProcess::terminateAllProcesses();
}
