#include "ThreadTestHelpers.h"

#include "Process/MProcessManager.h"

using namespace ThreadTests;

TEST(ProcessManager, LendsItsProcessorsToManagedProcessesAndTakesThemBack)
{
    const auto& manager = MProcessManager::Singleton();
    ASSERT_EQ(manager->getThreadsValue(), 2u);
    ASSERT_EQ(manager->getPool()->getItemCount(), 2u);
    EXPECT_FALSE(manager->claimProcessors(0, MProcess::Create()));

    auto controller = ProbeProcessController::Create();
    auto process = MTaskQueue::Cast(
        MProcess::CreateManagedProcess("MTaskQueue", 2000, ProcessPriority::Normal, controller, 3));
    ASSERT_TRUE(process);
    EXPECT_TRUE(process->getIsManagedValue());
    EXPECT_FALSE(process->getProcessThread()->getProcessors());

    // Another claimant holds one processor: the process gets the other one only.
    auto other = MProcess::Create();
    auto held = manager->claimProcessors(1, other);
    ASSERT_TRUE(held);
    EXPECT_EQ(manager->getFreeCount(), 1);

    // The first task holds its worker until all four are queued, so that one cycle runs them all: a cycle
    // that found the queue empty early, on a busy machine, would complete before the last were added.
    std::vector<ProbeOperation::Shared> operations;
    for (int i = 0; i < 4; ++i) {
        operations.push_back(ProbeOperation::Create());
        operations.back()->holdUntilReleased = i == 0;
        process->addTask(process->createTask(operations.back(), ProbeTaskController::Create(),
                                             MOperationContext::Create(), ""),
                         false);
    }
    ASSERT_TRUE(waitFor([&] { return operations.front()->runs == 1; }));
    EXPECT_EQ(manager->getFreeCount(), 0);
    operations.front()->released = true;
    ASSERT_TRUE(waitFor([&] { return controller->processCompletedCount >= 1; }));
    EXPECT_EQ(totalRuns(operations), 4);
    // Given back at completion; the other claimant's processor was not touched.
    ASSERT_TRUE(waitFor([&] { return manager->getFreeCount() == 1; }));
    EXPECT_EQ(held->getItem(0)->getProcess(), other);

    manager->releaseProcessors(held);
    EXPECT_EQ(manager->getFreeCount(), 2);
    EXPECT_TRUE(process->terminateProcess());
}
