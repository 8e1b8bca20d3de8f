#include "ThreadTestHelpers.h"

#include "Core/MessageLog.h"
#include "Reflection/ClassDefinition.h"

#include <algorithm>
#include <atomic>
#include <chrono>
#include <thread>

using namespace ThreadTests;

namespace ThreadTests {

// A queue that runs an action on the worker that finds it empty, before that worker hears the answer: the
// moment at which a task added by another thread is easiest to lose.
class EmptyLookQueue : public MTaskQueue
{
    ZAVREK_CLASS(EmptyLookQueue, MTaskQueue, ZAVREK_NO_FIELDS)

public:
    std::function<void()> onFoundEmpty;
    std::atomic<bool> armed{false};

    TaskShared nextTask() override
    {
        auto task = MTaskQueue::nextTask();
        if (!task && armed.exchange(false) && onFoundEmpty)
            onFoundEmpty();
        return task;
    }
};

ZAVREK_DEFINE_CLASS(EmptyLookQueue, "MTaskQueue", ZAVREK_NO_FIELDS)

} // namespace ThreadTests

namespace {

// Processes are made by type name: the queue's type is registered first, as its package does. Every live
// process is ended and joined before the binary's singletons go.
class EndEveryProcess : public ::testing::Environment
{
public:
    void SetUp() override
    {
        MTaskQueue::Class();
        EmptyLookQueue::Class();
    }
    void TearDown() override { EXPECT_TRUE(MProcess::terminateAllProcesses()); }
};

const auto* const endEveryProcess = ::testing::AddGlobalTestEnvironment(new EndEveryProcess);

std::vector<ProbeOperation::Shared> held(int count)
{
    std::vector<ProbeOperation::Shared> operations;
    for (int i = 0; i < count; ++i) {
        operations.push_back(ProbeOperation::Create());
        operations.back()->holdUntilReleased = true;
    }
    return operations;
}

void release(const std::vector<ProbeOperation::Shared>& operations)
{
    for (const auto& operation : operations)
        operation->released = true;
}

} // namespace

// Start, completion, pause, restart, abort and terminate of a process with several workers.
TEST(ProcessLife, RunsAQueueWithSeveralWorkersThroughEveryControl)
{
    LiveQueue live(3);
    ASSERT_TRUE(live.queue);
    EXPECT_EQ(live.queue->getProcessPriorityValue(), ProcessPriority::Realtime);
    EXPECT_EQ(live.queue->getProcessPriority()->getString(), "Realtime");
    EXPECT_FALSE(live.queue->getIsManagedValue());
    ASSERT_EQ(live.processors().size(), 3u);

    // Start and completion: every task runs once, and the process completes once. The first task holds its
    // worker until all twelve are queued: otherwise a worker that drained the queue while this thread was
    // kept off its core would complete a cycle early, and rightly so.
    std::vector<ProbeOperation::Shared> quick;
    for (int i = 0; i < 12; ++i) {
        quick.push_back(ProbeOperation::Create());
        quick.back()->steps = 2;
        quick.back()->holdUntilReleased = i == 0;
        live.queue->addTask(live.makeTask(quick.back()), false);
    }
    release({quick.front()});
    ASSERT_TRUE(waitFor([&] { return live.controller->processCompletedCount >= 1; }));
    EXPECT_EQ(totalRuns(quick), 12);
    EXPECT_EQ(live.controller->taskCompletedCount, 12);
    EXPECT_EQ(live.controller->processCompletedCount, 1);
    EXPECT_EQ(live.controller->processErrorCount, 0);
    // The process thread clears the status after the completion hook has run.
    ASSERT_TRUE(waitFor([&] { return live.controller->getStatus().code == TaskStatus::None; }));
    EXPECT_EQ(live.queue->getProgressIndicator()->getValue(), live.queue->getProgressIndicator()->getMax());

    // Pause: the running tasks hear of it and go on; once they end the workers take no new task.
    auto running = held(3);
    std::vector<ProbeTaskController::Shared> controllers;
    for (const auto& operation : running) {
        controllers.push_back(ProbeTaskController::Create());
        live.queue->addTask(live.makeTask(operation, "", controllers.back()), false);
    }
    ASSERT_TRUE(waitFor([&] { return totalRuns(running) == 3; }));
    std::vector<ProbeOperation::Shared> waiting;
    for (int i = 0; i < 3; ++i) {
        waiting.push_back(ProbeOperation::Create());
        live.queue->addTask(live.makeTask(waiting.back()), false);
    }
    const int completions = live.controller->processCompletedCount;
    live.controller->pause();
    ASSERT_TRUE(waitFor([&] {
        for (const auto& controller : controllers)
            if (controller->pausedCount == 0)
                return false;
        return true;
    }));
    release(running);
    ASSERT_TRUE(waitFor([&] { return live.controller->processPausedCount == 1; }));
    for (const auto& operation : running)
        EXPECT_EQ(operation->stopped, 0);
    std::this_thread::sleep_for(std::chrono::milliseconds(30));
    EXPECT_EQ(totalRuns(waiting), 0);
    EXPECT_EQ(live.queue->getTaskCount(), 3u);

    // Restart: the paused cycle is not resumed but started afresh, and the waiting tasks run.
    live.controller->restart();
    ASSERT_TRUE(waitFor([&] { return live.controller->processCompletedCount > completions; }));
    EXPECT_EQ(totalRuns(waiting), 3);
    EXPECT_GE(live.controller->processAbortedCount, 1);

    // Abort: tasks that poll their controller stop.
    auto aborted = held(3);
    for (const auto& operation : aborted)
        live.queue->addTask(live.makeTask(operation), false);
    ASSERT_TRUE(waitFor([&] { return totalRuns(aborted) == 3; }));
    const int abortsBefore = live.controller->processAbortedCount;
    live.controller->abort();
    // The process hears of the abort when every worker has acknowledged it, or when its thread has given up
    // on a worker that a busy machine kept from running: the stops themselves are waited for.
    ASSERT_TRUE(waitFor([&] {
        for (const auto& operation : aborted)
            if (operation->stopped == 0)
                return false;
        return live.controller->taskAbortedCount == 3 && live.controller->processAbortedCount > abortsBefore;
    }));
    for (const auto& operation : aborted)
        EXPECT_EQ(operation->stopped, 1);
    EXPECT_EQ(live.controller->taskAbortedCount, 3);

    // Terminate: every thread of the process ends and is joined.
    const auto processors = live.processors();
    EXPECT_TRUE(live.queue->terminateProcess());
    EXPECT_FALSE(live.queue->getProcessThread());
    EXPECT_EQ(live.controller->getControlAck().code, TaskControl::Terminate);
    EXPECT_EQ(live.controller->processTerminatedCount, 1);
    for (const auto& processor : processors)
        EXPECT_FALSE(processor->isThreadRunning());
    // A terminated process is not started again.
    live.controller->start();
    EXPECT_TRUE(live.queue->terminateProcess());
}

TEST(ProcessLife, ATerminateOutlivesATaskThatNeverPolls)
{
    LiveQueue live(1);
    auto operation = ProbeOperation::Create();
    std::atomic<bool> go{false};
    operation->body = [&](const MTask::Shared&) {
        while (!go)
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
    };
    live.queue->addTask(live.makeTask(operation), false);
    ASSERT_TRUE(waitFor([&] { return operation->runs == 1; }));
    const auto processors = live.processors();
    // The worker cannot acknowledge while its task runs; once the process thread has given up waiting
    // and ended, the task is let go. The worker must still see the terminate and end.
    std::thread releaser([&] {
        waitFor([&] { return !live.queue->getProcessThread(); });
        go = true;
    });
    EXPECT_TRUE(live.queue->terminateProcess());
    releaser.join();
    ASSERT_EQ(processors.size(), 1u);
    EXPECT_FALSE(processors[0]->isThreadRunning());
    EXPECT_GE(live.controller->processErrorCount, 1);
}

TEST(ProcessLife, AProcessWithoutProcessorsCompletesOncePerStart)
{
    LiveQueue live(0);
    ASSERT_TRUE(live.queue);
    EXPECT_TRUE(live.processors().empty());
    live.controller->start();
    ASSERT_TRUE(waitFor([&] { return live.controller->processCompletedCount == 1; }));
    std::this_thread::sleep_for(std::chrono::milliseconds(40));
    EXPECT_EQ(live.controller->processCompletedCount, 1);
    EXPECT_EQ(live.controller->processErrorCount, 0);
    live.controller->start();
    ASSERT_TRUE(waitFor([&] { return live.controller->processCompletedCount == 2; }));
}

// A task queued while one worker is busy and the other has run out of tasks starts the idle one again. That
// start is answered by the idle worker itself, not by what it answered to the cycle's first start: when the
// process hears it has started, no worker still shows the completed status of its last run, which would let
// the cycle complete as soon as the busy worker ends, before the idle one has taken its task.
TEST(ProcessLife, AStartToAWorkerThatRanOutIsAnsweredByThatWorker)
{
    LiveQueue live(2);
    const auto ranOut = [&] {
        int count = 0;
        for (const auto& processor : live.processors())
            count += processor->getStatus() == TaskStatus::Completed;
        return count;
    };
    std::atomic<int> staleAtStart{0};
    std::atomic<int> startsSeen{0};
    // At the first start the idle worker may rightly have run out already: it took that start.
    live.controller->onStart = [&] {
        if (live.controller->processStartedCount > 1)
            staleAtStart += ranOut();
        ++startsSeen;
    };
    auto busy = held(1);
    live.queue->addTask(live.makeTask(busy[0]), false);
    ASSERT_TRUE(waitFor([&] { return busy[0]->runs == 1 && ranOut() == 1; }));
    // Each round hands the idle worker one task while the busy one holds its own. The task is held until the
    // process has heard of the round's start, so that the worker cannot rightly run out before.
    const auto later = held(10);
    for (size_t i = 0; i < later.size(); ++i) {
        const auto& operation = later[i];
        live.queue->addTask(live.makeTask(operation), false);
        ASSERT_TRUE(waitFor([&] { return operation->runs == 1 && startsSeen == static_cast<int>(i) + 2; }));
        release({operation});
        ASSERT_TRUE(waitFor([&] { return ranOut() == 1; }));
    }
    EXPECT_EQ(staleAtStart, 0);
    EXPECT_EQ(live.controller->processCompletedCount, 0);
    release(busy);
    ASSERT_TRUE(waitFor([&] { return live.controller->processCompletedCount == 1; }));
    EXPECT_EQ(totalRuns(later), 10);
}

// A task added, with its start, while a worker has just found the queue empty runs on that worker, though
// the other worker is held by a task that does not end.
TEST(ProcessLife, ATaskAddedAsAWorkerFindsTheQueueEmptyIsRun)
{
    auto controller = ProbeProcessController::Create();
    auto queue = EmptyLookQueue::Cast(MProcess::CreateLiveProcess("EmptyLookQueue", 1001, controller, 2));
    ASSERT_TRUE(queue);
    auto busy = held(1);
    auto late = ProbeOperation::Create();
    const auto task = [&](const std::shared_ptr<MRunnable>& operation) {
        return queue->createTask(operation, ProbeTaskController::Create(), MOperationContext::Create(), "");
    };
    // The start the late task brings reaches the worker while it still counts as busy, between its look at
    // the queue and its running out.
    queue->onFoundEmpty = [&] {
        if (!waitFor([&] { return busy[0]->runs == 1; }))
            return;
        queue->addTask(task(late), false);
        std::this_thread::sleep_for(std::chrono::milliseconds(100));
    };
    queue->armed = true;
    queue->addTask(task(busy[0]), false);
    EXPECT_TRUE(waitFor([&] { return late->runs == 1; }, 5000));
    EXPECT_EQ(controller->processCompletedCount, 0);
    release(busy);
    EXPECT_TRUE(waitFor([&] { return controller->processCompletedCount >= 1; }));
    EXPECT_TRUE(queue->terminateProcess());
}

TEST(ProcessLife, AHookThatQueuesATaskDoesNotDeadlock)
{
    LiveQueue live(1);
    auto first = ProbeOperation::Create();
    auto second = ProbeOperation::Create();
    std::atomic<bool> queued{false};
    live.controller->onCompletion = [&] {
        if (!queued.exchange(true))
            live.queue->addTask(live.makeTask(second), true);
    };
    live.queue->addTask(live.makeTask(first), false);
    ASSERT_TRUE(waitFor([&] { return live.controller->processCompletedCount == 2; }));
    EXPECT_EQ(second->runs, 1);
}

TEST(ProcessLife, AProcessWithoutControllerEndsAtOnce)
{
    auto process = MProcess::CreateLiveProcess("MTaskQueue", 7, nullptr, 2);
    ASSERT_TRUE(process);
    ASSERT_TRUE(waitFor([&] { return !process->getProcessThread(); }));
    EXPECT_TRUE(process->terminateProcess());
}

TEST(ProcessLife, ShutdownEndsEveryLiveProcess)
{
    auto first = MProcess::CreateLiveProcess("MTaskQueue", 1000, MProcessController::Create(), 1);
    auto second = MProcess::CreateLiveProcess("MTaskQueue", 1001, MProcessController::Create(), 2);
    auto thread = second->getProcessThread();
    EXPECT_TRUE(MProcess::terminateAllProcesses());
    EXPECT_FALSE(first->getProcessThread());
    EXPECT_FALSE(second->getProcessThread());
    EXPECT_FALSE(thread->isRunning());
}

namespace {

// A queue whose one worker runs a task that does not poll its controller: it runs until go is set.
struct BusyQueue
{
    std::atomic<bool> go{false};
    LiveQueue live{1};
    ProbeOperation::Shared operation = ProbeOperation::Create();
    std::vector<MTaskProcessor::Shared> processors;

    BusyQueue()
    {
        operation->body = [this](const MTask::Shared&) {
            while (!go)
                std::this_thread::sleep_for(std::chrono::milliseconds(1));
        };
        live.queue->addTask(live.makeTask(operation), false);
        EXPECT_TRUE(waitFor([&] { return operation->runs == 1; }));
        processors = live.processors();
        EXPECT_EQ(processors.size(), 1u);
    }
    // The worker reads go until it has ended, also when a test stopped early.
    ~BusyQueue()
    {
        go = true;
        if (live.queue) {
            EXPECT_TRUE(live.queue->terminateProcess());
        }
        for (const auto& processor : processors)
            EXPECT_TRUE(processor->joinThread(20000));
    }

    // Sets go a little after it starts, while the caller waits.
    std::thread releaseLater()
    {
        return std::thread([this] {
            std::this_thread::sleep_for(std::chrono::milliseconds(100));
            go = true;
        });
    }
};

} // namespace

// The end of the process was posted without waiting (as a hook of the process posts it), and its process
// thread gave up on the busy worker and ended: ending the process still waits for that worker.
TEST(ProcessLife, EndingAProcessWhoseThreadHasGoneWaitsForItsBusyWorker)
{
    BusyQueue busy;
    ASSERT_EQ(busy.processors.size(), 1u);
    busy.live.controller->terminate();
    ASSERT_TRUE(waitFor([&] { return !busy.live.queue->getProcessThread(); }));
    ASSERT_TRUE(busy.processors[0]->isThreadRunning());

    auto releaser = busy.releaseLater();
    EXPECT_TRUE(busy.live.queue->terminateProcess());
    EXPECT_FALSE(busy.processors[0]->isThreadRunning());
    releaser.join();
}

// The owner dropped the process without ending it; its supervising thread has gone since, while a worker
// still runs its task. Shutdown waits for that worker too.
TEST(ProcessLife, ShutdownWaitsForAWorkerWhoseProcessIsGone)
{
    BusyQueue busy;
    ASSERT_EQ(busy.processors.size(), 1u);
    std::weak_ptr<MProcessThread> supervisor = busy.live.queue->getProcessThread();
    busy.live.queue.reset();
    ASSERT_TRUE(waitFor([&] { return supervisor.expired(); }));
    ASSERT_TRUE(busy.processors[0]->isThreadRunning());

    auto releaser = busy.releaseLater();
    EXPECT_TRUE(MProcess::terminateAllProcesses());
    EXPECT_FALSE(busy.processors[0]->isThreadRunning());
    releaser.join();
}

// A thread still running when the bound has passed is named in the report; a later end waits for it.
TEST(ProcessLife, AThreadStillRunningAtTheBoundIsReported)
{
    BusyQueue busy;
    ASSERT_EQ(busy.processors.size(), 1u);
    NCore::MessageLog log;
    EXPECT_FALSE(busy.live.queue->terminateProcess(200, &log));
    const auto errors = log.texts(NCore::MessageLog::Severity::Error);
    EXPECT_NE(
        std::find(errors.begin(), errors.end(), "A worker thread of process 1000 did not end within 200 ms."),
        errors.end())
        << log;
    EXPECT_TRUE(busy.processors[0]->isThreadRunning());

    busy.go = true;
    EXPECT_TRUE(busy.live.queue->terminateProcess());
    EXPECT_FALSE(busy.live.queue->getProcessThread());
    EXPECT_FALSE(busy.processors[0]->isThreadRunning());
}
