#include "ThreadTestHelpers.h"

#include "Reflection/ClassDefinition.h"

#include <atomic>
#include <functional>
#include <new>
#include <stdexcept>
#include <string>
#include <vector>

using namespace ThreadTests;

namespace {

// A task controller whose completion hook throws, as a user interface's hook could while it hands the
// result on.
class ThrowingTaskController : public ProbeTaskController
{
    ZAVREK_CLASS(ThrowingTaskController, ProbeTaskController, ZAVREK_NO_FIELDS)

protected:
    void onCompleted() override
    {
        ProbeTaskController::onCompleted();
        throw std::runtime_error("the completion hook broke");
    }
};

ZAVREK_DEFINE_CLASS(ThrowingTaskController, "ProbeTaskController", ZAVREK_NO_FIELDS)

struct ThrowCase
{
    const char* name;
    std::function<void()> raise;
    // A piece of the error the task ends with.
    const char* error;
};

const std::vector<ThrowCase>& throwCases()
{
    static const std::vector<ThrowCase> cases = {
        {"bad_alloc", [] { throw std::bad_alloc(); }, "not enough memory"},
        {"standard exception", [] { throw std::runtime_error("the probe broke"); }, "the probe broke"},
        {"no exception class", [] { throw 7; }, "unknown error"},
    };
    return cases;
}

ProbeOperation::Shared throwingOperation(const ThrowCase& c)
{
    auto operation = ProbeOperation::Create();
    operation->body = [raise = c.raise](const MTask::Shared&) { raise(); };
    return operation;
}

} // namespace

// What a task throws on a worker ends that task alone, as a failed run with the reason as its error; the
// workers go on with the other tasks and the process completes.
TEST(TaskFailure, AThrowingTaskFailsAloneAndTheWorkersGoOn)
{
    LiveQueue live(2);
    std::vector<ProbeTaskController::Shared> controllers;
    std::vector<MTask::Shared> tasks;
    for (const auto& c : throwCases()) {
        controllers.push_back(ProbeTaskController::Create());
        tasks.push_back(live.makeTask(throwingOperation(c), "", controllers.back()));
        live.queue->addTask(tasks.back(), false);
    }
    std::vector<ProbeOperation::Shared> others;
    for (int i = 0; i < 4; ++i) {
        others.push_back(ProbeOperation::Create());
        live.queue->addTask(live.makeTask(others.back()), false);
    }
    const int all = static_cast<int>(tasks.size() + others.size());
    // A task reports its completion before its run has ended: what the controllers hold is read once the
    // workers have let go of every task.
    ASSERT_TRUE(waitFor([&] { return live.controller->taskCompletedCount == all && live.idle(); }));
    ASSERT_TRUE(waitFor([&] { return live.controller->processCompletedCount >= 1; }));
    EXPECT_EQ(totalRuns(others), 4);
    for (size_t i = 0; i < tasks.size(); ++i) {
        SCOPED_TRACE(throwCases()[i].name);
        EXPECT_EQ(controllers[i]->errorCount, 1);
        EXPECT_EQ(controllers[i]->completedCount, 1);
        EXPECT_EQ(controllers[i]->getStatus().code, TaskStatus::Completed);
        EXPECT_FALSE(controllers[i]->getIsExecuting());
        ASSERT_EQ(tasks[i]->getErrorCount(), 1u);
        EXPECT_NE(tasks[i]->getError(0).find(throwCases()[i].error), std::string::npos)
            << tasks[i]->getError(0);
    }
}

// A command run by its controller on the calling thread, outside every process, fails the same way.
TEST(TaskFailure, AThrowingRunOutsideAProcessBecomesTheTasksError)
{
    for (const auto& c : throwCases()) {
        SCOPED_TRACE(c.name);
        auto controller = ProbeTaskController::Create();
        auto task = makeOperationTask(throwingOperation(c), controller);
        EXPECT_FALSE(controller->execute());
        EXPECT_FALSE(controller->getIsExecuting());
        EXPECT_EQ(controller->getStatus().code, TaskStatus::Completed);
        ASSERT_EQ(task->getErrorCount(), 1u);
        EXPECT_NE(task->getError(0).find(c.error), std::string::npos) << task->getError(0);
    }
}

// Hooks throw after the run: a task controller's on the worker, the process controller's on the process
// thread. Neither thread ends; the task counts as ended with the throw as its error, the process reports
// an error, and both threads take the next work.
TEST(TaskFailure, AThrowingHookEndsNeitherTheWorkerNorTheProcessThread)
{
    LiveQueue live(1);
    auto next = ProbeOperation::Create();
    std::atomic<int> throwsLeft{1};
    std::atomic<bool> completedAfterNext{false};
    live.controller->onCompletion = [&] {
        if (throwsLeft-- > 0)
            throw std::runtime_error("the process hook broke");
        if (next->runs == 1)
            completedAfterNext = true;
    };
    auto controller = ThrowingTaskController::Create();
    auto task = live.makeTask(ProbeOperation::Create(), "", controller);
    live.queue->addTask(task, false);
    ASSERT_TRUE(waitFor([&] { return live.controller->processCompletedCount >= 1; }));
    EXPECT_EQ(controller->completedCount, 1);
    EXPECT_EQ(controller->getStatus().code, TaskStatus::Completed);
    EXPECT_FALSE(controller->getIsExecuting());
    ASSERT_TRUE(waitFor([&] { return live.controller->processErrorCount >= 1; }));
    ASSERT_EQ(task->getErrorCount(), 1u);
    EXPECT_NE(task->getError(0).find("the completion hook broke"), std::string::npos) << task->getError(0);

    // The worker runs the next task, and the process thread completes the cycle after it.
    live.queue->addTask(live.makeTask(next), false);
    ASSERT_TRUE(waitFor([&] { return completedAfterNext.load(); }));
    EXPECT_EQ(next->runs, 1);
}

// A process hook that throws fails its step, not what the step ends: the processors are reset all the same,
// so that the next start is answered afresh instead of by what they answered last, and the next task runs.
TEST(TaskFailure, AThrowingProcessHookStillResetsTheProcessors)
{
    struct HookCase
    {
        const char* name;
        std::function<void()> ProbeProcessController::*hook;
        std::function<void(LiveQueue&)> step;
    };
    const std::vector<HookCase> cases = {
        {"completion", &ProbeProcessController::onCompletion,
         [](LiveQueue& live) { live.queue->addTask(live.makeTask(ProbeOperation::Create()), false); }},
        {"pause", &ProbeProcessController::onPause, [](LiveQueue& live) { live.controller->pause(); }},
        {"abort", &ProbeProcessController::onAbort, [](LiveQueue& live) { live.controller->abort(); }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        LiveQueue live(2);
        auto once = std::make_shared<std::atomic<bool>>(true);
        (*live.controller).*c.hook = [once] {
            if (once->exchange(false))
                throw std::runtime_error("the process hook broke");
        };
        c.step(live);
        ASSERT_TRUE(waitFor([&] { return live.controller->processErrorCount >= 1; }));
        for (const auto& processor : live.processors()) {
            EXPECT_EQ(processor->getStatus(), TaskStatus::None);
            EXPECT_EQ(processor->getControlAck(), TaskControl::None);
            EXPECT_FALSE(processor->getIsProcessing());
        }
        auto next = ProbeOperation::Create();
        live.queue->addTask(live.makeTask(next), false);
        ASSERT_TRUE(waitFor([&] { return next->runs == 1; }));
    }
}

// A restart whose abort hook throws fails the abort; its start still follows, and the task that waited for
// it runs.
TEST(TaskFailure, ARestartWhoseAbortHookThrowsStillStarts)
{
    LiveQueue live(1);
    live.controller->onAbort = [] { throw std::runtime_error("the abort hook broke"); };
    auto running = ProbeOperation::Create();
    running->holdUntilReleased = true;
    live.queue->addTask(live.makeTask(running), false);
    ASSERT_TRUE(waitFor([&] { return running->runs == 1; }));
    auto next = ProbeOperation::Create();
    live.queue->addTask(live.makeTask(next), false);
    live.controller->restart();
    ASSERT_TRUE(waitFor([&] { return next->runs == 1; }));
    EXPECT_EQ(running->stopped, 1);
    EXPECT_GE(live.controller->processAbortedCount, 1);
    EXPECT_GE(live.controller->processErrorCount, 1);
}
