/*
 * Builds effects and pictures, runs operations on them and compares the samples that come back. A
 * single run makes its task with a counting controller, initialises and executes the operation on
 * the calling thread, and gathers the answer, picture and errors into a Run. A run on workers
 * instead queues one task a picture in a process, from which several task processors draw until
 * the list is empty. Effects are created through the object factory by type name, so the packages
 * defined by the test environment at the end must be in place first.
 */
#include "EffectTestSupport.h"

#include "ImageEffect/EffectFrame.h"
#include "ImageEffect/PImageEffectProcess.h"
#include "ImageLayerStandIns.h"
#include "ImageModel/PImageModel.h"
#include "ImageProcess/PImageProcess.h"
#include "ImageTestProject.h"
#include "Process/MOperationContext.h"
#include "Process/MOperationSequence.h"
#include "Process/MProcess.h"
#include "Process/MTaskProcessor.h"
#include "Reflection/ClassDefinition.h"
#include "Reflection/MObjectFactory.h"
#include "Runtime/MProductManager.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstring>
#include <limits>
#include <mutex>
#include <thread>

using namespace NReflection;
using NProcess::MOperation;
using NProcess::MOperationTask;

namespace EffectTest {

namespace {

// Hands out the tasks of its list, under its mutex.
class ListProcess : public NProcess::MProcess
{
    ZAVREK_CLASS(ListProcess, NProcess::MProcess, ZAVREK_NO_FIELDS)

public:
    std::vector<NProcess::MTask::Shared> tasks;
    // The task is taken off the list under the lock, so no two workers get the same one. Tasks
    // leave in the order they were added, and null says that none are left.
    TaskShared nextTask() override
    {
        std::lock_guard<std::mutex> lock(getMutex());
        if (tasks.empty())
            return nullptr;
        auto task = tasks.front();
        tasks.erase(tasks.begin());
        return task;
    }
};

} // namespace

ZAVREK_DEFINE_CLASS(CountingController, "MTaskController", ZAVREK_NO_FIELDS)

namespace {
ZAVREK_DEFINE_CLASS(ListProcess, "MProcess", ZAVREK_NO_FIELDS)
}

NProcess::TaskControl CountingController::fetchControl()
{
    auto control = MTaskController::fetchControl();
    // Counted before the comparison, so abortAt is the number of polls let through: with 2, polls
    // one and two keep the base class's answer and the third aborts, as does each later one. With
    // 0 the first poll aborts, and a negative value never does.
    ++polls;
    if (abortAt >= 0 && polls > abortAt)
        control.code = NProcess::TaskControl::Abort;
    return control;
}

MOperation::Shared createEffect(const std::string& typeName)
{
    const auto type = MObjectFactory::getClass(typeName);
    EXPECT_TRUE(type) << typeName;
    // EXPECT_TRUE records the failure but lets the test go on, so an unknown type has to leave
    // here before it is dereferenced. The null operation then gives a default Run, with result
    // false and no pixels.
    if (!type)
        return nullptr;
    return MOperation::Cast(type->createObject());
}

ToolkitImage picture(int width, int height, int channels, const std::function<float(int, int, int)>& value)
{
    ToolkitImage pixels(static_cast<unsigned>(width), static_cast<unsigned>(height), 1,
                        static_cast<unsigned>(channels));
    cimg_forXYC(pixels, x, y, c) pixels(x, y, 0, c) = value(x, y, c);
    return pixels;
}

ToolkitImage flat(int width, int height, int channels, float value)
{
    return picture(width, height, channels, [value](int, int, int) { return value; });
}

MOperationTask::Shared taskFor(const MOperation::Shared& operation, const MImage::Shared& image)
{
    ImageOperationTest::TaskSettings settings;
    settings.controller = CountingController::Create();
    return ImageOperationTest::operationTask(operation, image, settings);
}

namespace {

Run run(const MOperation::Shared& operation, const ToolkitImage& pixels, int abortAt)
{
    Run result;
    if (!operation)
        return result;
    const auto image = imageOf(pixels);
    const auto task = taskFor(operation, image);
    const auto controller = std::dynamic_pointer_cast<CountingController>(task->getController());
    EXPECT_TRUE(operation->initialize(task));
    // Set only after initialize, so the abort can't fall there. Polls made during initialize still
    // count towards the limit.
    if (controller)
        controller->abortAt = abortAt;
    result.result = operation->execute(task);
    const auto output = MImage::Cast(task->getOutputObject());
    // Without an output image the input's pixels are read instead. This happens whatever execute
    // answered, so an aborted run also returns a picture.
    result.pixels = output && output->getImage() ? pixelsOf(output) : pixelsOf(image);
    result.errors = task->getErrorsValue();
    return result;
}

} // namespace

Run runEffect(const MOperation::Shared& operation, const ToolkitImage& pixels)
{
    return run(operation, pixels, -1);
}

Run runInterrupted(const MOperation::Shared& operation, const ToolkitImage& pixels, int after)
{
    return run(operation, pixels, after);
}

std::vector<ToolkitImage> runOnWorkers(const std::vector<MOperation::Shared>& operations,
                                       const std::vector<ToolkitImage>& pictures, int workers)
{
    // One sequence serves every task, so the same operation objects are used by all the workers at
    // once.
    auto sequence = NProcess::MOperationSequence::Create();
    for (const auto& operation : operations)
        EXPECT_TRUE(sequence->addOperation(operation));
    auto process = ListProcess::Create();
    std::vector<MImage::Shared> images;
    for (const auto& pixels : pictures) {
        images.push_back(imageOf(pixels));
        auto context = NProcess::MOperationContext::Create(operations.empty() ? nullptr : operations.front(),
                                                           nullptr, nullptr, nullptr);
        auto task = MOperationTask::Create(sequence, NProcess::MTaskController::Create(), context, nullptr,
                                           std::string());
        task->setInputObject(images.back());
        task->setFromToPass(0, 0);
        process->tasks.push_back(task);
    }
    // A copy, because nextTask erases from the process's own list. It keeps the tasks alive and in
    // the order of the pictures, so that tasks[i] belongs to images[i] below.
    std::vector<NProcess::MTask::Shared> tasks = process->tasks;
    std::vector<NProcess::MTaskProcessor::Shared> processors;
    for (int i = 0; i < workers; ++i) {
        processors.push_back(NProcess::MTaskProcessor::Create());
        EXPECT_TRUE(processors.back()->tryReserve());
        processors.back()->attach(process);
        EXPECT_TRUE(processors.back()->startThread());
        EXPECT_TRUE(processors.back()->postStart());
    }
    // One deadline for both waits below, so a stuck worker can't hold the test for ever.
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(120);
    // An empty list alone doesn't mean the work is over, as the last tasks taken may still be
    // running; hence the look at each processor too.
    const auto done = [&] {
        for (const auto& processor : processors)
            if (processor->getStatus() != NProcess::TaskStatus::Completed && processor->getIsProcessing())
                return false;
        std::lock_guard<std::mutex> lock(process->getMutex());
        return process->tasks.empty();
    };
    while (!done() && std::chrono::steady_clock::now() < deadline)
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    for (const auto& processor : processors) {
        // The processors were looked at before the list, so one may have taken the last task in
        // between. Each is waited for again before it is told to terminate.
        while (processor->getIsProcessing() && std::chrono::steady_clock::now() < deadline)
            std::this_thread::sleep_for(std::chrono::milliseconds(5));
        processor->postTerminate();
        EXPECT_TRUE(processor->joinThread(20000));
    }
    std::vector<ToolkitImage> results;
    for (size_t i = 0; i < tasks.size(); ++i) {
        EXPECT_TRUE(tasks[i]->getErrorsValue().empty());
        const auto output = MImage::Cast(tasks[i]->getOutputObject());
        results.push_back(output && output->getImage() ? pixelsOf(output) : pixelsOf(images[i]));
    }
    return results;
}

double largestDifference(const ToolkitImage& a, const ToolkitImage& b)
{
    // Infinity exceeds any finite tolerance, so pictures of different shape fail a comparison
    // instead of being read out of bounds.
    if (!a.is_sameXYZC(b))
        return std::numeric_limits<double>::infinity();
    double largest = 0.0;
    const float* q = b.data();
    // Both buffers are walked in the same order, which the equal sides allow. std::max keeps
    // largest when the difference is not a number, so such samples don't show here; hasNonFinite
    // finds them.
    cimg_for(a, p, float) largest = std::max(largest, std::abs(double(*p) - double(*q++)));
    return largest;
}

bool hasNonFinite(const ToolkitImage& image)
{
    cimg_for(image, p, float) if (!std::isfinite(*p)) return true;
    return false;
}

void inFrame(int width, int height, const std::function<bool(NImage::EffectFrame&)>& body)
{
    ToolkitImage picture(static_cast<unsigned>(width), static_cast<unsigned>(height), 1, 1, 0.0f);
    EXPECT_TRUE(NImage::EffectFrame::run(picture, nullptr, NImage::FrameLayout::everyChannel(), body));
}

bool sameSamples(const float* a, const float* b, std::size_t n)
{
    // Bytes are compared because == would take 0.0 and -0.0 for equal. Two NaNs match whatever
    // their bits, and n of 0 gives true.
    for (std::size_t i = 0; i < n; ++i)
        if (std::memcmp(a + i, b + i, sizeof(float)) != 0 && !(std::isnan(a[i]) && std::isnan(b[i])))
            return false;
    return true;
}

namespace {

// The image core's packages first, as the package manager loads them, then the effects.
class EffectEnvironment : public ImageModelTest::ImageTestEnvironment
{
protected:
    void defineTypes() override
    {
        MProductManager::Singleton()->createProduct("IMGEFFECTTEST", "Image effect test", NCore::Version(),
                                                    "ZavrekCore,ZavrekImageCore,ZavrekImageEffects");
        // ASSERT_TRUE returns from the function on failure, so no later package is defined once
        // one has failed.
        ASSERT_TRUE(NImage::PImageModel::definePackage(nullptr, true));
        ASSERT_TRUE(NImage::PImageProcess::definePackage(nullptr, true));
        ASSERT_TRUE(ImageLayerTest::defineLayerStandIns());
        ASSERT_TRUE(NImage::PImageEffectProcess::definePackage(nullptr, true));
    }
};

// The initialiser registers the environment before main starts the tests; the pointer itself isn't
// read. GoogleTest owns the object and deletes it, so it must not be deleted here.
[[maybe_unused]] ::testing::Environment* const effectEnvironment =
    ::testing::AddGlobalTestEnvironment(new EffectEnvironment);

} // namespace

} // namespace EffectTest
