/*
 * Drives process controllers, priorities and bare process objects directly from the test thread,
 * with no running process behind them. A controller keeps one pending control code: posting fills
 * it, fetching empties it and remembers what was taken, and retrying puts the remembered code
 * back. The tests post, fetch and retry in a fixed order, so each expectation depends on the calls
 * before it. The priority and process tests then cover values and type names that have no match.
 */
#include "ProcessProbes.h"

#include "Process/MProcess.h"
#include "Process/MProcessController.h"
#include "Process/MProcessPriority.h"

#include <gtest/gtest.h>

using namespace ProcessProbes;

TEST(ProcessController, HoldsOnePendingCodeAndNeverReplacesTerminate)
{
    auto controller = MProcessController::Create();
    EXPECT_FALSE(controller->initialize());
    EXPECT_TRUE(controller->start());
    EXPECT_EQ(controller->fetchControl(), TaskControl::Start);
    EXPECT_EQ(controller->getControl().code, TaskControl::None);
    EXPECT_EQ(controller->getLastFetchedControl().code, TaskControl::Start);
    // The fetch above emptied the slot and left Start as the last fetched code, so the retry makes
    // Start pending again. The false answer does not mean that nothing was restored.
    EXPECT_FALSE(controller->retry());
    EXPECT_EQ(controller->getControl().code, TaskControl::Start);

    // A code posted while the fetched one was being tried is newer: the retry leaves it pending.
    EXPECT_EQ(controller->fetchControl(), TaskControl::Start);
    controller->abort();
    EXPECT_FALSE(controller->retry());
    EXPECT_EQ(controller->getControl().code, TaskControl::Abort);
    EXPECT_EQ(controller->fetchControl(), TaskControl::Abort);

    controller->pause();
    EXPECT_EQ(controller->fetchControl(), TaskControl::Pause);

    controller->terminate();
    // Each post answers true although Terminate stays pending, so the return value does not tell
    // whether the code was taken.
    for (auto post : {&MProcessController::start, &MProcessController::restart, &MProcessController::pause,
                      &MProcessController::abort})
        EXPECT_TRUE(((*controller).*post)());
    EXPECT_EQ(controller->getControl().code, TaskControl::Terminate);
    EXPECT_TRUE(controller->retry());
    EXPECT_EQ(controller->getControl().code, TaskControl::Terminate);
}

TEST(ProcessController, DestroyPostsTerminate)
{
    // The subclass makes destroy() callable from the test.
    struct Exposed : MProcessController
    {
        void destroyNow() { destroy(); }
    };
    auto controller = std::make_shared<Exposed>();
    // Start is pending when destroy runs, which shows that Terminate replaces an ordinary code.
    controller->start();
    controller->destroyNow();
    EXPECT_EQ(controller->getControl().code, TaskControl::Terminate);
}

TEST(ProcessController, TaskEventsWithoutProcessReachOnlyTheHooks)
{
    auto controller = ProbeProcessController::Create();
    controller->taskCompleted(nullptr);
    controller->taskStarted(nullptr);
    EXPECT_EQ(controller->taskCompletedCount, 1);
    EXPECT_EQ(controller->taskStartedCount, 1);
    EXPECT_FALSE(controller->attach(nullptr));
    EXPECT_FALSE(controller->detach());
}

TEST(ProcessPriority, ReadsAndWritesItsNames)
{
    auto priority = MProcessPriority::Create();
    EXPECT_TRUE(priority->empty());
    // value, text
    const std::pair<int, const char*> cases[] = {{0, "Low"},
                                                 {1, "Normal"},
                                                 {2, "High"},
                                                 {3, "Realtime"},
                                                 {4, "Invalid Enum value"},
                                                 {-1, "Invalid Enum value"}};
    for (const auto& c : cases) {
        priority->setValue(static_cast<ProcessPriority::Enum>(c.first));
        EXPECT_EQ(priority->getString(), c.second);
    }
    EXPECT_TRUE(priority->setString("High"));
    EXPECT_EQ(priority->getValue(), ProcessPriority::High);
    // Names match by exact case. A failed set does not keep the old value: High falls back to Low,
    // the value 0.
    EXPECT_FALSE(priority->setString("high"));
    EXPECT_EQ(priority->getValue(), ProcessPriority::Low);
}

TEST(Process, UnknownTypeNamesMakeNoProcess)
{
    EXPECT_FALSE(MProcess::CreateLiveProcess("NoSuchProcess", 1, MProcessController::Create(), 1));
    // MString is a class but not a process class, so it must give an empty result just like a name
    // nobody defined.
    EXPECT_FALSE(MProcess::CreateLiveProcess("MString", 1, MProcessController::Create(), 1));
    EXPECT_GE(MProcess::maxThreads(), 1u);
    // Without a thread, terminating answers at once.
    auto process = MProcess::Create();
    EXPECT_TRUE(process->terminateProcess());
    EXPECT_EQ(process->getProcessIdValue(), 0u);
    EXPECT_FALSE(process->getIsManagedValue());
    auto task = process->createTask(ProbeOperation::Create(), MTaskController::Create(), nullptr, "x");
    EXPECT_EQ(task->getProcess(), process);
    // Creating a task ties it to the process but does not queue it, so there is no next task to
    // hand out.
    EXPECT_FALSE(process->nextTask());
}
