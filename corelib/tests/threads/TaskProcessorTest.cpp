/*
 * Drives one task processor by hand and checks how it answers start, pause, abort and terminate.
 * The tests post a control from their own thread, then wait for its acknowledgement, a status or a
 * run count before reading results. Worker joins a processor to a process that serves tasks from a
 * plain list, and the processor's thread takes tasks from that list until none is left. The thread
 * is started by each test, not by Worker, so tasks and failures can be set up first.
 */
#include "ThreadTestHelpers.h"

#include "Process/MTaskProcessor.h"
#include "Reflection/ClassDefinition.h"

#include <atomic>
#include <mutex>
#include <stdexcept>

using namespace ThreadTests;

namespace {

// A process that hands out the tasks of a list of its own, under its mutex.
class ListProcess : public MProcess
{
    ZAVREK_CLASS(ListProcess, MProcess, ZAVREK_NO_FIELDS)

public:
    // Shared between the test's thread, which adds, and the processor's thread, which takes: hold
    // getMutex() for both.
    std::vector<MTask::Shared> tasks;
    std::atomic<int> failedHandOuts{0};
    std::atomic<bool> failing{false};
    TaskShared nextTask() override
    {
        // Throws before the list is touched, so a task that was waiting is still there once
        // failing is cleared.
        if (failing) {
            ++failedHandOuts;
            throw std::runtime_error("the list is broken");
        }
        std::lock_guard<std::mutex> lock(getMutex());
        if (tasks.empty())
            return nullptr;
        // Copied before the erase, which would leave a reference to the front element dangling.
        // Tasks leave in the order they were added.
        auto task = tasks.front();
        tasks.erase(tasks.begin());
        return task;
    }
};

ZAVREK_DEFINE_CLASS(ListProcess, "MProcess", ZAVREK_NO_FIELDS)

struct Worker
{
    ListProcess::Shared process = ListProcess::Create();
    MTaskProcessor::Shared processor = MTaskProcessor::Create();
    std::vector<ProbeOperation::Shared> operations;

    Worker()
    {
        EXPECT_TRUE(processor->tryReserve());
        processor->attach(process);
    }
    ~Worker()
    {
        // Held operations are let go before the terminate is posted, so the join does not depend
        // on the terminate reaching a task that is still waiting for its release.
        for (const auto& operation : operations)
            operation->released = true;
        processor->postTerminate();
        EXPECT_TRUE(processor->joinThread(20000));
    }
    ProbeOperation::Shared add(bool hold = false)
    {
        operations.push_back(ProbeOperation::Create());
        // Set before the task enters the list: a running worker may take it as soon as the lock is
        // dropped. The operations vector needs no lock, as only the test's thread uses it.
        operations.back()->holdUntilReleased = hold;
        std::lock_guard<std::mutex> lock(process->getMutex());
        process->tasks.push_back(process->createTask(operations.back(), ProbeTaskController::Create(),
                                                     MOperationContext::Create(), ""));
        return operations.back();
    }
};

} // namespace

TEST(TaskProcessor, StartsIdleAndReservesOnce)
{
    auto processor = MTaskProcessor::Create();
    EXPECT_EQ(processor->getControl(), TaskControl::None);
    EXPECT_EQ(processor->getControlAck(), TaskControl::None);
    EXPECT_EQ(processor->getStatus(), TaskStatus::None);
    EXPECT_FALSE(processor->getIsProcessing());
    EXPECT_FALSE(processor->getTask());
    EXPECT_TRUE(processor->tryReserve());
    EXPECT_FALSE(processor->tryReserve());
    processor->unreserve();
    EXPECT_TRUE(processor->tryReserve());
    // Already acknowledged: no wait. Never acknowledged: false once the count passes the time-out.
    EXPECT_TRUE(processor->waitControlAck(TaskControl::None, 1000));
    EXPECT_FALSE(processor->waitControlAck(TaskControl::Start, 10));
}

TEST(TaskProcessor, RunsEveryTaskOfItsProcessThenReportsDone)
{
    Worker worker;
    for (int i = 0; i < 3; ++i)
        worker.add();
    ASSERT_TRUE(worker.processor->startThread());
    EXPECT_TRUE(worker.processor->postStart());
    EXPECT_TRUE(worker.processor->waitControlAck(TaskControl::Start, 20000));
    // The acknowledged start only says that the run began. The run count is read after the status
    // says Completed, when all three tasks have ended.
    ASSERT_TRUE(waitFor([&] { return worker.processor->getStatus() == TaskStatus::Completed; }));
    EXPECT_EQ(totalRuns(worker.operations), 3);
    EXPECT_FALSE(worker.processor->getIsProcessing());
    EXPECT_FALSE(worker.processor->getTask());
}

// The worker does not ask a broken process over and over: it ends its run as one without tasks left, and asks
// again at the next start.
TEST(TaskProcessor, AHandOutThatThrowsEndsTheRunAsOneWithoutTasks)
{
    Worker worker;
    worker.add();
    // Set before the thread starts, so the first request already throws: the count goes from 0 to
    // 1 and the added task stays unrun.
    worker.process->failing = true;
    ASSERT_TRUE(worker.processor->startThread());
    worker.processor->postStart();
    ASSERT_TRUE(waitFor([&] { return worker.processor->getStatus() == TaskStatus::Completed; }));
    EXPECT_EQ(worker.process->failedHandOuts, 1);
    EXPECT_FALSE(worker.processor->getIsProcessing());
    EXPECT_EQ(totalRuns(worker.operations), 0);

    // Cleared before the start is posted, or the new run could throw again and raise the count to
    // 2.
    worker.process->failing = false;
    worker.processor->postStart();
    ASSERT_TRUE(waitFor([&] { return totalRuns(worker.operations) == 1; }));
    EXPECT_EQ(worker.process->failedHandOuts, 1);
}

TEST(TaskProcessor, AbortStopsThePollingTaskAndPauseKeepsIt)
{
    Worker worker;
    auto first = worker.add(true);
    ASSERT_TRUE(worker.processor->startThread());
    worker.processor->postStart();
    // A held operation counts its run while it is still polling, so from here on the worker is
    // known to be busy.
    ASSERT_TRUE(waitFor([&] { return first->runs == 1; }));
    // Busy: a start is acknowledged at once and leaves the mailbox empty.
    EXPECT_TRUE(worker.processor->postStart());
    EXPECT_EQ(worker.processor->getControlAck(), TaskControl::Start);
    EXPECT_EQ(worker.processor->getControl(), TaskControl::None);

    worker.processor->postAbort();
    EXPECT_TRUE(worker.processor->waitControlAck(TaskControl::Abort, 20000));
    // Read only after the abort was acknowledged, by which time the operation has noticed the stop
    // and the task has been let go.
    EXPECT_EQ(first->stopped, 1);
    EXPECT_FALSE(worker.processor->getTask());

    auto second = worker.add(true);
    worker.processor->postStart();
    ASSERT_TRUE(waitFor([&] { return second->runs == 1; }));
    // Posted before the release. The other way round, the task could end and the worker finish its
    // run before the pause arrived.
    worker.processor->postPause();
    second->released = true;
    EXPECT_TRUE(worker.processor->waitControlAck(TaskControl::Pause, 20000));
    EXPECT_TRUE(worker.processor->getTask());
    auto third = worker.add();
    worker.processor->postStart();
    ASSERT_TRUE(waitFor([&] { return third->runs == 1; }));
}

TEST(TaskProcessor, KeepsAPendingTerminateThroughAReset)
{
    auto processor = MTaskProcessor::Create();
    // No thread runs yet, so nothing empties the mailbox: the start, the pause and the reset all
    // meet the pending terminate, and none may replace it.
    processor->postTerminate();
    processor->postStart();
    processor->postPause();
    processor->reset();
    EXPECT_EQ(processor->getControl(), TaskControl::Terminate);
    ASSERT_TRUE(processor->startThread());
    EXPECT_TRUE(processor->joinThread(20000));
    // Its thread has ended: a later start is never carried out.
    processor->postStart();
    // There is no event to wait for when nothing should happen, so a fixed pause gives a wrongly
    // handled start time to show.
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
    EXPECT_EQ(processor->getControlAck(), TaskControl::Terminate);
}
