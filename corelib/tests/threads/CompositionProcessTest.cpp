#include "ThreadTestHelpers.h"

#include "ModelProbes.h"

#include "Model/MProcessComposition.h"
#include "Model/OComposeCompositionFrame.h"
#include "Process/MOperationTask.h"

#include <atomic>
#include <chrono>
#include <thread>

using namespace ThreadTests;
using namespace ModelProbes;

namespace {

// A live composition process composing on the given number of workers, its composition operations a
// frame composition from the first document frame to the last followed by a collector.
struct LiveComposition
{
    ProbeProcessController::Shared controller = ProbeProcessController::Create();
    MProcessComposition::Shared process;
    ProbeCollect::Shared collect = ProbeCollect::Create();

    explicit LiveComposition(uint64_t workers)
    {
        MProcessComposition::Class();
        process = MProcessComposition::Cast(
            MProcess::CreateLiveProcess("MProcessComposition", 8000, controller, workers));
        if (!process)
            return;
        auto compose = OComposeCompositionFrame::Create();
        compose->setInverseOrderValue(true);
        process->addCompositionOperation(compose);
        process->addCompositionOperation(collect);
    }
    ~LiveComposition()
    {
        if (process)
            process->terminateProcess();
    }

    // Starts a run and waits for its completion.
    bool run()
    {
        const int before = controller->processCompletedCount;
        controller->start();
        return waitFor([&] { return controller->processCompletedCount > before; }, 60000);
    }
};

// What the collector must hold for global frame g: every assembly that reaches g adds its covering
// document's value (base + local frame + 1 for the operation each document carries), first assembly first.
ProbeCollect::Result expectedFrame(const MDocumentComposition::Shared& composition, uint64_t g)
{
    ProbeCollect::Result result;
    bool first = true;
    for (const auto& assembly : composition->getAssemblyValues()) {
        auto frame = assembly->getDocumentFrame(g);
        if (!frame)
            continue;
        auto document = std::dynamic_pointer_cast<ProbeDocument>(frame->getDocument());
        const std::string own =
            document->getNameValue() + "@" + std::to_string(frame->getIndexValue()) + ";add;";
        result.value += document->getBaseValue() + double(frame->getIndexValue()) + 1;
        result.trace += first ? own : "+" + own + ";";
        first = false;
    }
    return result;
}

MDocumentComposition::Shared compositionWithOperations(const std::vector<std::vector<uint64_t>>& frameCounts)
{
    auto composition = makeComposition(frameCounts);
    for (const auto& assembly : composition->getAssemblyValues())
        for (const auto& document : assembly->getDocuments()->getItems())
            document->addOperation(ProbeAdd::Create("add", 1));
    return composition;
}

} // namespace

// A composition of three assemblies of different lengths, composed end to end on four workers: every frame
// is composed once, with the values its documents' operations wrote, and the run completes once.
TEST(CompositionProcess, ComposesEveryFrameOfSeveralAssembliesOnSeveralWorkers)
{
    auto composition = compositionWithOperations({{3, 4}, {10}, {2, 2, 2}});
    LiveComposition live(4);
    ASSERT_TRUE(live.process);
    live.process->setComposition(composition);
    ASSERT_TRUE(live.run());
    const auto results = live.collect->results();
    ASSERT_EQ(results.size(), 10u);
    for (uint64_t g = 0; g < 10; ++g) {
        SCOPED_TRACE(g);
        const auto expected = expectedFrame(composition, g);
        const auto& got = results.at(g);
        EXPECT_EQ(got.value, expected.value);
        EXPECT_EQ(got.trace, expected.trace);
        EXPECT_EQ(got.writes, 2);
    }
    EXPECT_EQ(live.controller->taskCompletedCount, 10);
    EXPECT_EQ(live.controller->processErrorCount, 0);
    EXPECT_EQ(live.process->getComposedFrameCount(), 10u);
    EXPECT_EQ(live.process->getFailedFrameCount(), 0u);
    EXPECT_EQ(live.process->getProgressIndicator()->getValue(), 10);
    EXPECT_EQ(live.process->getProgressIndicator()->getMax(), 10);
    EXPECT_FALSE(live.process->getCurrentTask());
    EXPECT_EQ(live.process->getCurrentIndexValue(), 10);

    // A second run over a range composes those frames again.
    live.process->setRangeValue(NCore::Point2D{2, 4});
    ASSERT_TRUE(live.run());
    EXPECT_EQ(live.collect->results().at(3).writes, 4);
    EXPECT_EQ(live.collect->results().at(5).writes, 2);
    EXPECT_EQ(live.process->getComposedFrameCount(), 3u);
}

// The user edits the composition's parameters and operation stacks while the workers compose it: the run
// composes the state of its start, and no frame joins an observer list of the model.
TEST(CompositionProcess, RendersWhileTheModelIsEdited)
{
    auto composition = compositionWithOperations({{24}, {24}});
    std::vector<ProbeAdd::Shared> edited;
    for (const auto& assembly : composition->getAssemblyValues()) {
        auto operation = ProbeAdd::Create("edited", 0);
        assembly->getDocument(0)->addOperation(operation);
        edited.push_back(operation);
    }
    LiveComposition live(3);
    ASSERT_TRUE(live.process);
    for (int round = 0; round < 4; ++round) {
        live.process->setComposition(composition);
        // Taken before the run starts and before any edit of this round: it holds the amounts of now.
        for (const auto& assembly : live.process->getComposition()->getAssemblyValues()) {
            auto operation = std::dynamic_pointer_cast<ProbeAdd>(
                assembly->getDocument(0)->getOperationSequence()->getOperation(1));
            ASSERT_TRUE(operation);
            EXPECT_EQ(operation->getNameValue(), "edited");
            EXPECT_EQ(operation->getAmount()->getValue(), 0);
        }
        const int before = live.controller->processCompletedCount;
        live.controller->start();
        for (int i = 0; live.controller->processCompletedCount == before && i < 20000; ++i) {
            for (const auto& operation : edited)
                operation->getAmount()->setValue(double(i % 7));
            auto document = composition->getAssembly(i % 2)->getDocument(0);
            auto extra = ProbeAdd::Create("extra", 100);
            document->addOperation(extra);
            document->getOperationSequence()->removeOperation(extra);
            (void)composition->getCompositionFrame(uint64_t(i % 24));
            std::this_thread::yield();
        }
        ASSERT_TRUE(waitFor([&] { return live.controller->processCompletedCount > before; }, 60000));
        const auto results = live.collect->results();
        ASSERT_EQ(results.size(), 24u);
        // The snapshot of the start: the edited amounts were 0 then and the extra operations absent.
        for (const auto& entry : results) {
            EXPECT_EQ(entry.second.value, 2.0 * double(entry.first) + 1002);
            EXPECT_EQ(entry.second.trace.find("extra"), std::string::npos);
        }
        for (const auto& operation : edited)
            operation->getAmount()->setValue(0);
    }
    const auto snapshot = live.process->getComposition();
    ASSERT_TRUE(snapshot);
    for (const auto& assembly : snapshot->getAssemblyValues()) {
        EXPECT_EQ(assembly->getOperationSequence()->getObserverCount(), 0u);
        EXPECT_EQ(assembly->getDocument(0)->getOperationSequence()->getObserverCount(), 0u);
    }
}

// Every frame fails: the run reports a process error, and the count and first messages reach a task.
TEST(CompositionProcess, AFailingRunReportsItsFrames)
{
    auto composition = makeComposition({{5}});
    composition->getAssembly(0)->getDocument(0)->addOperation(ProbeFail::Create());
    LiveComposition live(2);
    ASSERT_TRUE(live.process);
    live.process->setComposition(composition);
    ASSERT_TRUE(live.run());
    EXPECT_TRUE(live.process->hasFailed());
    EXPECT_EQ(live.process->getFailedFrameCount(), 5u);
    EXPECT_GE(live.controller->processErrorCount, 1);
    auto task = MTask::Create();
    live.process->reportFrameErrors(*task);
    ASSERT_EQ(task->getErrorCount(), 6u);
    EXPECT_EQ(task->getError(0), "5 of 5 frames could not be composed.");
    EXPECT_NE(task->getError(1).find("probe operation failed"), std::string::npos);
    EXPECT_EQ(task->getError(1).rfind("Frame ", 0), 0u);

    // Some frames fail: the report comes as warnings.
    auto mixed = makeComposition({{2, 2}});
    mixed->getAssembly(0)->getDocument(1)->addOperation(ProbeFail::Create());
    live.process->setComposition(mixed);
    const int errors = live.controller->processErrorCount;
    ASSERT_TRUE(live.run());
    EXPECT_FALSE(live.process->hasFailed());
    EXPECT_EQ(live.process->getFailedFrameCount(), 2u);
    EXPECT_EQ(live.controller->processErrorCount, errors);
    auto warned = MTask::Create();
    live.process->reportFrameErrors(*warned);
    EXPECT_EQ(warned->getErrorCount(), 0u);
    EXPECT_EQ(warned->getWarningCount(), 3u);
}

// A frame's post-composition operations wait for its parent task, which another thread completes meanwhile:
// the wait ends when that thread completes it, and the operations run once.
TEST(CompositionProcess, PostCompositionWaitsUntilAnotherThreadCompletesTheParent)
{
    auto process = MProcessComposition::Create();
    process->setInputObject(makeComposition({{1}}));
    auto post = ProbeAdd::Create("post", 1);
    process->addPostCompositionOperation(post);
    ASSERT_TRUE(process->preprocess());
    auto task = process->nextTask();
    ASSERT_TRUE(task);
    task->setOutputObject(ProbeFrameData::Create());
    auto parent =
        MTask::Create(ProbeAdd::Create("parent", 1), MTaskController::Create(), nullptr, nullptr, "");
    task->setParentTask(parent);
    std::atomic<bool> completed{false};
    std::thread completer([&] {
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
        completed = true;
        parent->getController()->completed();
    });
    process->taskCompleted(task);
    EXPECT_TRUE(completed);
    EXPECT_EQ(post->runs, 1);
    completer.join();
}
