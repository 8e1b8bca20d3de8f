#include "ThreadTestHelpers.h"

#include "Reflection/MString.h"

#include <chrono>
#include <string>
#include <thread>

using namespace ThreadTests;
using NReflection::MString;

namespace {

MTask::Shared idTask(const std::string& id)
{
    return MTask::Create(ProbeOperation::Create(), MTaskController::Create(), nullptr, nullptr, id);
}

std::vector<MTask::Shared> waiting(const MTaskQueue::Shared& queue)
{
    return queue->getTasks()->getItems();
}

} // namespace

TEST(TaskQueue, OrdersTasksAndReplacesWaitingOnesOfTheSameIdentity)
{
    auto queue = MTaskQueue::Create();
    auto a = idTask("a"), b = idTask("b"), c = idTask("c");
    queue->addTask(a, false);
    queue->addTask(b, false);
    queue->addTask(c, true);
    EXPECT_EQ(waiting(queue), (std::vector<MTask::Shared>{c, a, b}));
    queue->addTask(nullptr, true);
    EXPECT_EQ(queue->getTaskCount(), 3u);

    // In place, or moved to the front.
    auto a2 = idTask("a");
    queue->addUniqueTask(a2, false);
    EXPECT_EQ(waiting(queue), (std::vector<MTask::Shared>{c, a2, b}));
    auto b2 = idTask("b");
    queue->addUniqueTask(b2, true);
    EXPECT_EQ(waiting(queue), (std::vector<MTask::Shared>{b2, c, a2}));

    // A task of that identity already handed out does not hold the new one back.
    EXPECT_EQ(queue->nextTask(), b2);
    auto b3 = idTask("b");
    queue->addUniqueTask(b3, false);
    EXPECT_EQ(waiting(queue), (std::vector<MTask::Shared>{c, a2, b3}));
    // The map keeps the last task of every identity.
    EXPECT_EQ(queue->getTaskMap()->getItem(std::string("b")), b3);
    EXPECT_EQ(queue->nextTask(), c);
    EXPECT_EQ(queue->nextTask(), a2);
    EXPECT_EQ(queue->nextTask(), b3);
    EXPECT_FALSE(queue->nextTask());
    EXPECT_EQ(queue->getTaskMap()->getItem(std::string("a")), a2);

    // Without an identity a task is added as it is.
    auto plain = MTask::Create(ProbeOperation::Create());
    queue->addUniqueTask(plain, false);
    queue->addUniqueTask(plain, false);
    EXPECT_EQ(queue->getTaskCount(), 2u);
}

TEST(TaskQueue, PicksAtRandomFromItsOwnGenerator)
{
    auto first = MTaskQueue::Create();
    auto second = MTaskQueue::Create();
    for (const auto& queue : {first, second}) {
        queue->setRandomOrderValue(true);
        for (int i = 0; i < 20; ++i)
            queue->addTask(idTask(std::to_string(i)), false);
    }
    // Unseeded, the same sequence of picks in every queue.
    for (int i = 0; i < 20; ++i)
        EXPECT_EQ(first->nextTask()->getTaskIdValue(), second->nextTask()->getTaskIdValue());
}

TEST(TaskQueue, CompletingWithWaitingTasksStartsAgain)
{
    auto queue = MTaskQueue::Create();
    auto controller = ProbeProcessController::Create();
    queue->setController(controller);
    queue->addTask(idTask("x"), false);
    EXPECT_EQ(controller->fetchControl(), TaskControl::Start);
    queue->completed();
    EXPECT_EQ(controller->getControl().code, TaskControl::Start);
    EXPECT_EQ(controller->processCompletedCount, 0);
    queue->nextTask();
    queue->completed();
    EXPECT_EQ(controller->processCompletedCount, 1);
}

TEST(TaskQueue, RunsAStreamOfUniqueTasksOnceEach)
{
    LiveQueue live(2);
    std::vector<ProbeOperation::Shared> operations;
    for (int i = 0; i < 40; ++i) {
        operations.push_back(ProbeOperation::Create());
        live.queue->addUniqueTask(live.makeTask(operations.back(), std::to_string(i % 20)), true);
    }
    ASSERT_TRUE(waitFor([&] { return live.idle() && live.controller->processCompletedCount >= 1; }));
    EXPECT_EQ(live.controller->taskCompletedCount, totalRuns(operations));
    // Each identity ran at least once and no task ran twice.
    EXPECT_GE(totalRuns(operations), 20);
    for (const auto& operation : operations)
        EXPECT_LE(operation->runs, 1);
}

// Tasks report errors, warnings, progress and their output on several workers while another thread keeps
// adding tasks of the same identities, which replace the entries of the running ones. Under
// ThreadSanitizer nothing races: what a running task reports stays with the task.
TEST(TaskQueue, WorkersReportingWhileTasksOfTheirIdentityAreAddedDoNotRace)
{
    LiveQueue live(3);
    std::vector<ProbeOperation::Shared> operations;
    std::vector<MTask::Shared> tasks;
    for (int round = 0; round < 60; ++round) {
        auto operation = ProbeOperation::Create();
        operation->steps = 3;
        operation->body = [](const MTask::Shared& task) {
            auto progress = task->getProgressIndicator();
            progress->initializeProgress(0, 12, 0);
            for (int step = 0; step < 12; ++step) {
                std::this_thread::sleep_for(std::chrono::microseconds(200));
                progress->incrementValue(1);
                task->setOutputObject(MString::Create(std::to_string(step)));
            }
            task->addWarning("the probe warns");
            task->addError("the probe failed");
        };
        operations.push_back(operation);
        tasks.push_back(live.makeTask(operation, std::to_string(round % 4)));
        live.queue->addUniqueTask(tasks.back(), round % 3 == 0);
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    ASSERT_TRUE(waitFor([&] { return live.idle(); }));
    EXPECT_EQ(live.controller->taskCompletedCount, totalRuns(operations));
    EXPECT_GE(totalRuns(operations), 4);
    for (size_t i = 0; i < tasks.size(); ++i) {
        if (operations[i]->runs == 0)
            continue;
        EXPECT_EQ(tasks[i]->getErrorsValue(), std::vector<std::string>{"the probe failed"});
        EXPECT_EQ(tasks[i]->getWarningCount(), 1u);
        EXPECT_TRUE(tasks[i]->getOutputObject());
    }
    // The map keeps the last task of every identity.
    for (int id = 0; id < 4; ++id)
        EXPECT_EQ(live.queue->getTaskMap()->getItem(std::to_string(id)), tasks[56 + id]);
}
