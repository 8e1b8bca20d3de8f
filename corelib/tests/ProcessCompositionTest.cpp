/*
 * Drives an MProcessComposition by hand through a whole run and checks what it hands out and what
 * it records. The order of calls matters: preprocess settles the frame range, nextTask gives one
 * task per frame until it returns null, each task is executed and reported through taskCompleted,
 * and postprocess and completed end the run. Progress, composed and failed frame counts and frame
 * warnings gather in the process as tasks are reported, so the tests read them between the steps.
 */
#include "ModelProbes.h"

#include "Model/MProcessComposition.h"
#include "Model/OComposeCompositionFrame.h"
#include "Process/MOperationContext.h"
#include "Process/MOperationTask.h"
#include "Process/MTaskController.h"

#include <gtest/gtest.h>

#include <cmath>

using namespace ModelProbes;
using namespace NReflection;

namespace {

// A process without threads, driven step by step as its process thread and workers would.
MProcessComposition::Shared processOver(uint64_t frames)
{
    auto process = MProcessComposition::Create();
    // The input is set directly and not through setComposition, which would store a snapshot in
    // its place.
    process->setInputObject(makeComposition({{frames}}));
    return process;
}

// Takes tasks until the process gives null, without running or reporting them. The limit stops a
// process that never runs dry: the list then ends at 1001 entries and fails its comparison instead
// of looping forever.
std::vector<uint64_t> framesHandedOut(const MProcessComposition::Shared& process)
{
    std::vector<uint64_t> frames;
    while (auto task = process->nextTask()) {
        auto operationTask = MOperationTask::Cast(task);
        frames.push_back(operationTask->getOperationContext()->getCompositionFrame()->getGlobalIndexValue());
        if (frames.size() > 1000)
            break;
    }
    return frames;
}

} // namespace

TEST(ProcessComposition, StartsWithEmptySequencesAtFrameZero)
{
    auto process = MProcessComposition::Create();
    EXPECT_EQ(process->getCurrentIndexValue(), 0);
    ASSERT_TRUE(process->getCompositionOperations());
    ASSERT_TRUE(process->getPostCompositionOperations());
    // An unset range is null and not a stored (0, 0). The bounds are inclusive, so under the
    // assumed (0, 0) index 0 still counts as a frame to do.
    EXPECT_FALSE(process->getRange());
    EXPECT_FALSE(process->isTransactionable());
    // Before the first start an absent range counts as (0, 0).
    EXPECT_TRUE(process->hasTask());
    EXPECT_FALSE(process->hasPostCompositionOperations());
    EXPECT_TRUE(process->addPostCompositionOperation(ProbeAdd::Create("post", 1)));
    EXPECT_TRUE(process->hasPostCompositionOperations());
    // Adding an operation answers true even after the sequence was taken away, so the result does
    // not tell whether a sequence was there.
    process->setCompositionOperations(nullptr);
    EXPECT_TRUE(process->addCompositionOperation(ProbeAdd::Create("lost", 1)));
    EXPECT_EQ(MProcessComposition::Class()->getAncestor(), MProcess::Class());
    EXPECT_FALSE(process->getComposition());
}

TEST(ProcessComposition, ClampsItsRangeToTheFrames)
{
    // The range is given as asked for and as stored after preprocess, and progressMax is last -
    // first + 1 of the stored one.
    struct Case
    {
        bool ranged;
        NCore::Point2D range;
        NCore::Point2D stored;
        std::vector<uint64_t> frames;
        int32_t progressMax;
    };
    // The composition has frames 0 to 4. (-2, 10) is cut to (0, 4), five frames, and (2.7, 3.9)
    // loses its fractions and becomes (2, 3). A reversed range is kept and yields nothing: (4, 2)
    // gives 2 - 4 + 1 = -1. In the last case 1e300 ends at the largest 32-bit integer and NAN at
    // 0, so the maximum is 0 - 2147483647 + 1 = -2147483646.
    const std::vector<Case> cases{
        {false, {}, {0, 4}, {0, 1, 2, 3, 4}, 5},
        {true, {1, 3}, {1, 3}, {1, 2, 3}, 3},
        {true, {-2, 10}, {0, 4}, {0, 1, 2, 3, 4}, 5},
        {true, {2.7, 3.9}, {2, 3}, {2, 3}, 2},
        {true, {4, 2}, {4, 2}, {}, -1},
        {true, {1e300, NAN}, {2147483647, 0}, {}, -2147483646},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::to_string(c.range.x) + ", " + std::to_string(c.range.y));
        auto process = processOver(5);
        // The first case must reach preprocess with no range at all, which is what makes the
        // process take all frames.
        if (c.ranged)
            process->setRangeValue(c.range);
        ASSERT_TRUE(process->preprocess());
        EXPECT_EQ(process->getRangeValue().x, c.stored.x);
        EXPECT_EQ(process->getRangeValue().y, c.stored.y);
        EXPECT_EQ(process->getProgressIndicator()->getMax(), c.progressMax);
        EXPECT_EQ(framesHandedOut(process), c.frames);
        // Once nextTask has run out, the last task must no longer be the current one.
        EXPECT_FALSE(process->getCurrentTask());
    }
    auto empty = processOver(0);
    // A bare composition has no frames, so the last index is 0 - 1 = -1 and the progress maximum
    // comes to 0.
    empty->setInputObject(MDocumentComposition::Create());
    ASSERT_TRUE(empty->preprocess());
    EXPECT_EQ(empty->getRangeValue().y, -1);
    EXPECT_EQ(empty->getProgressIndicator()->getMax(), 0);
    EXPECT_TRUE(framesHandedOut(empty).empty());
    // An input that is no composition composes nothing.
    auto foreign = MProcessComposition::Create();
    // An input of the wrong kind is not an error: preprocess succeeds and there are simply no
    // frames to hand out.
    foreign->setInputObject(ProbeFrameData::Create());
    ASSERT_TRUE(foreign->preprocess());
    EXPECT_TRUE(framesHandedOut(foreign).empty());
}

TEST(ProcessComposition, HandsOutOneTaskPerFrameWithItsOwnContext)
{
    auto process = processOver(3);
    auto compose = OComposeCompositionFrame::Create();
    process->addCompositionOperation(compose);
    ASSERT_TRUE(process->preprocess());
    auto task = MOperationTask::Cast(process->nextTask());
    ASSERT_TRUE(task);
    // The tasks refer to the process's own operation sequence; what differs from frame to frame is
    // the context.
    EXPECT_EQ(task->getRunnable(), process->getCompositionOperations());
    EXPECT_EQ(task->getProcess(), process);
    EXPECT_EQ(task->getTaskIdValue(), "");
    EXPECT_EQ(task->getFromPassValue(), 0);
    EXPECT_EQ(task->getToPassValue(), 1);
    EXPECT_FALSE(task->getParentTask());
    auto context = task->getOperationContext();
    EXPECT_EQ(context->getFrameScaleValue(), 1.0f);
    EXPECT_EQ(context->getCompositionFrame()->getGlobalIndexValue(), 0u);
    EXPECT_FALSE(context->getCompositionFrame()->getObservesItems());
    EXPECT_EQ(process->getCurrentTask(), task);
    // The process refers to its task without owning it: the task's notifications stay on its worker.
    EXPECT_FALSE(task->getOwner());
    // The index moves on when a task is handed out, not when it is completed: it is 1 already
    // although frame 0 has not run.
    EXPECT_EQ(process->getCurrentIndexValue(), 1);
    auto next = MOperationTask::Cast(process->nextTask());
    // Each task has its own context and controller, so running or stopping one frame does not
    // touch those of another.
    EXPECT_NE(next->getOperationContext(), context);
    EXPECT_NE(next->getController(), task->getController());

    // Run as a worker does, then reported as completed.
    ASSERT_TRUE(task->execute());
    auto results = std::dynamic_pointer_cast<MObjectVector>(task->getOutputObject());
    ASSERT_TRUE(results);
    EXPECT_EQ(dataOf(results->getItem(0))->getTraceValue(), "a0d0@0;");
    process->taskCompleted(task);
    // Two tasks were handed out but one was reported, and progress counts the reported one.
    EXPECT_EQ(process->getProgressIndicator()->getValue(), 1);
    EXPECT_EQ(process->getComposedFrameCount(), 1u);
    EXPECT_EQ(process->getFailedFrameCount(), 0u);
    ASSERT_TRUE(process->postprocess());
    EXPECT_EQ(process->getProgressIndicator()->getValue(), 1) << "the end is told once the run has completed";
    // This call takes progress to its maximum of 3, whatever the count of reported frames, which
    // is still one here.
    process->completed();
    EXPECT_EQ(process->getProgressIndicator()->getValue(), 3);
}

TEST(ProcessComposition, RunsThePostCompositionOperationsAfterTheParentTask)
{
    auto process = processOver(1);
    auto post = ProbeAdd::Create("post", 1);
    process->addPostCompositionOperation(post);
    ASSERT_TRUE(process->preprocess());
    auto task = process->nextTask();
    // The task is not executed in this test, so it is given an output by hand, as a finished frame
    // would have.
    task->setOutputObject(ProbeFrameData::Create());
    // Without a parent task nothing more runs.
    process->taskCompleted(task);
    EXPECT_EQ(post->runs, 0);
    auto parent =
        MTask::Create(ProbeAdd::Create("parent", 1), MTaskController::Create(), nullptr, nullptr, "");
    // The parent is marked as completed in advance, because no other thread is here to finish it
    // later.
    parent->getController()->completed();
    task->setParentTask(parent);
    process->taskCompleted(task);
    EXPECT_EQ(post->runs, 1);
    // The task itself is reused for the second stage: its parent is cleared and its runnable
    // becomes the post-composition sequence. Reporting it again then finds no parent and does not
    // start that stage a second time.
    EXPECT_FALSE(task->getParentTask());
    EXPECT_EQ(task->getRunnable(), process->getPostCompositionOperations());
}

// Whoever runs the process binds its own task to it, and that task completes too; a frame whose post-
// composition operations run a second time is still one frame.
TEST(ProcessComposition, CountsOnlyTheFramesItHandsOut)
{
    auto process = processOver(2);
    // This operation makes each frame fail, so the failed count can be checked along with the
    // composed one.
    process->addCompositionOperation(ProbeFail::Create());
    process->addPostCompositionOperation(ProbeAdd::Create("post", 1));
    ASSERT_TRUE(process->preprocess());
    // The runner is bound to this process but did not come from nextTask, and that must keep it
    // out of the counts.
    auto runner =
        MTask::Create(ProbeAdd::Create("runner", 1), MTaskController::Create(), nullptr, process, "");
    process->taskCompleted(runner);
    EXPECT_EQ(process->getProgressIndicator()->getValue(), 0);
    EXPECT_EQ(process->getComposedFrameCount(), 0u);

    auto parent =
        MTask::Create(ProbeAdd::Create("parent", 1), MTaskController::Create(), nullptr, nullptr, "");
    parent->getController()->completed();
    for (int frame = 0; frame < 2; ++frame) {
        auto task = process->nextTask();
        ASSERT_TRUE(task);
        (void)task->execute();
        // The parent is set anew for each frame, since taskCompleted clears it when it starts the
        // post-composition operations.
        task->setParentTask(parent);
        process->taskCompleted(task);
        // Its second run reports again as the runner's task does: no frame of its own.
        process->taskCompleted(task);
    }
    // Five reports came in, one from the runner and two for each frame, yet only two frames are
    // counted. A failed frame counts as composed too, so both numbers are 2.
    EXPECT_EQ(process->getProgressIndicator()->getValue(), 2);
    EXPECT_EQ(process->getComposedFrameCount(), 2u);
    EXPECT_EQ(process->getFailedFrameCount(), 2u);
    EXPECT_TRUE(process->hasFailed());
    auto report = MTask::Create();
    // The failures are told as an error that gives their share of all frames, and none of it goes
    // to the warnings.
    process->reportFrameErrors(*report);
    ASSERT_FALSE(report->getErrorsValue().empty());
    EXPECT_NE(report->getErrorsValue().front().find("2 of 2 frames"), std::string::npos)
        << report->getErrorsValue().front();
    EXPECT_TRUE(report->getWarningsValue().empty());
}

// The same warning from every frame (a damaged file each of them draws) is told once; the distinct ones
// are kept up to the limit, the first in the order of the frames whichever ended first.
TEST(ProcessComposition, KeepsEachWarningOnceAndTheFirstInTheOrderOfTheFrames)
{
    // Two frames above the limit give more distinct warnings than can be kept: one common text and
    // one for each frame.
    const uint64_t frames = MProcessComposition::ReportedMessages + 2;
    auto process = processOver(frames);
    process->addCompositionOperation(OComposeCompositionFrame::Create());
    ASSERT_TRUE(process->preprocess());
    std::vector<MTask::Shared> tasks;
    for (uint64_t frame = 0; frame < frames; ++frame) {
        auto task = process->nextTask();
        ASSERT_TRUE(task);
        ASSERT_TRUE(task->execute());
        // As the frame's operations tell them.
        task->addWarning("\"shape.svg\" is cut short");
        task->addWarning("frame " + std::to_string(frame) + " drew in part");
        tasks.push_back(task);
    }
    // Tasks are reported last frame first. Keeping warnings in order of arrival would hold on to
    // those of the last frames and fail the comparison below.
    for (auto task = tasks.rbegin(); task != tasks.rend(); ++task)
        process->taskCompleted(*task);
    EXPECT_EQ(process->getFailedFrameCount(), 0u);
    std::vector<std::string> expected{"\"shape.svg\" is cut short"};
    // The common text takes one of the places, so the texts of the last three frames do not fit.
    for (uint64_t frame = 0; expected.size() < MProcessComposition::ReportedMessages; ++frame)
        expected.push_back("frame " + std::to_string(frame) + " drew in part");
    EXPECT_EQ(process->getFrameWarnings(), expected);

    // What the run's task was told already is not told again.
    auto report = MTask::Create();
    report->addWarning("frame 1 drew in part");
    process->reportFrameWarnings(*report);
    auto told = expected;
    // The expected list starts with the common text, then frame 0, then frame 1, so index 2 is the
    // one the report already had. It moves to the front because it was there before the others
    // were added.
    told.erase(told.begin() + 2);
    told.insert(told.begin(), "frame 1 drew in part");
    EXPECT_EQ(report->getWarningsValue(), told);
    EXPECT_TRUE(report->getErrorsValue().empty());

    // A new run starts without them.
    ASSERT_TRUE(process->preprocess());
    EXPECT_TRUE(process->getFrameWarnings().empty());
}

TEST(ProcessComposition, TakesASnapshotOfTheCompositionItComposes)
{
    auto composition = makeComposition({{2}});
    auto process = MProcessComposition::Create();
    process->setComposition(composition);
    auto snapshot = process->getComposition();
    ASSERT_TRUE(snapshot);
    EXPECT_NE(snapshot, composition);
    EXPECT_EQ(snapshot->computeCompositionFrameCount(), 2u);
    // The original is changed after it was handed over; the snapshot must still show no
    // operations, so edits made during a run do not reach the frames being composed.
    composition->getAssembly(0)->getDocument(0)->addOperation(ProbeAdd::Create("later", 1));
    EXPECT_EQ(snapshot->getAssembly(0)->getDocument(0)->getOperationSequence()->getOperationCount(), 0u);
    // Setting null clears the input instead of leaving the earlier snapshot in place.
    process->setComposition(nullptr);
    EXPECT_FALSE(process->getInputObject());
}
