/*
 * Tests a task together with the controller that drives it. The task initializes and runs its
 * operation and collects messages, while the controller carries control codes in one direction and
 * a status in the other. Probe classes count the calls that reach the operation, the monitor and
 * the controller's hooks, so a test can tell a skipped run from a successful one. Control codes
 * are posted first and take effect when they are fetched or when interrupt is called.
 */
#include "ProcessProbes.h"

#include "Core/MessageLog.h"
#include "Process/MTask.h"
#include "Process/MTaskController.h"
#include "Reflection/MContext.h"

#include <gtest/gtest.h>

using namespace ProcessProbes;
using namespace NReflection;

// Without a runnable the task refuses to start and reports neither warnings nor errors. Reading
// warning 0 of none gives an empty text.
TEST(Task, CreatedEmptyItHoldsOnlyAProgressIndicator)
{
    auto task = MTask::Create();
    EXPECT_TRUE(task->getProgressIndicator());
    EXPECT_FALSE(task->getErrors());
    EXPECT_FALSE(task->initialize());
    EXPECT_FALSE(task->validate());
    EXPECT_FALSE(task->isActive());
    EXPECT_FALSE(task->execute());
    EXPECT_EQ(task->getWarning(0), "");
    EXPECT_EQ(task->getWarningCount(), 0u);
    EXPECT_FALSE(task->waitStatus(TaskStatus::Completed, 10));
}

TEST(Task, InitializesItsRunnableAndRunsItUnlessDisabled)
{
    auto operation = ProbeOperation::Create();
    auto task = makeOperationTask(operation);
    // makeOperationTask has already initialized the operation once.
    EXPECT_EQ(operation->initializations, 1);
    // Returns false even though the operation is initialized a second time and the task validates
    // and runs afterwards, so the answer alone doesn't say that the task is unusable.
    EXPECT_FALSE(task->initialize(operation));
    EXPECT_EQ(operation->initializations, 2);
    EXPECT_TRUE(task->validate());
    EXPECT_TRUE(task->isActive());
    EXPECT_TRUE(task->execute());
    EXPECT_EQ(operation->runs, 1);

    operation->setEnabledValue(false);
    task->addWarning("old");
    // A disabled operation is skipped and the task still answers true. The old warning is cleared
    // all the same, so messages from an earlier run don't survive.
    EXPECT_TRUE(task->execute());
    EXPECT_FALSE(task->hasMessages());
    EXPECT_EQ(operation->runs, 1);
}

TEST(Task, InProgressGuardsReentryAndActivity)
{
    auto operation = ProbeOperation::Create();
    auto task = makeOperationTask(operation);
    task->setInProgressValue(true);
    EXPECT_FALSE(task->isActive());
    const int before = operation->initializations;
    // While the task is in progress, initialize answers true without touching the operation, which
    // protects a running operation from being set up again.
    EXPECT_TRUE(task->initialize());
    EXPECT_EQ(operation->initializations, before);
    task->setInProgressValue(false);
    EXPECT_TRUE(task->isActive());
}

TEST(Task, CollectsMessagesAndAbortsItsProgressOnErrors)
{
    auto task = MTask::Create();
    auto monitor = ProbeMonitor::Create();
    task->getProgressIndicator()->addProgressMonitor(monitor);
    // A confirmation counts as a message but not as an error, and it doesn't abort the progress.
    task->addConfirmation("Sure?");
    EXPECT_TRUE(task->hasMessages());
    EXPECT_FALSE(task->hasErrors());
    task->addError("one");
    auto errors = task->getErrors();
    task->addError("two");
    // The list is created with the first error and then kept, so a caller may hold on to it and
    // see later errors.
    EXPECT_EQ(task->getErrors(), errors);
    EXPECT_EQ(task->getErrorCount(), 2u);
    EXPECT_EQ(task->getError(1), "two");
    EXPECT_EQ(task->getError(2), "");
    // One abort per error; the confirmation added none.
    EXPECT_EQ(monitor->aborted, 2);

    task->clearMessages();
    // Clearing empties the existing list instead of replacing it, so the pointer taken above stays
    // current.
    EXPECT_EQ(task->getErrors(), errors);
    EXPECT_FALSE(task->hasMessages());

    // A lower layer's log is taken over message by message.
    NCore::MessageLog log;
    log.addWarning("careful");
    log.addError("broken");
    log.addConfirmation("Go on?");
    // Each message goes to the list of its own kind, whatever order the log received them in.
    task->addMessages(log);
    EXPECT_EQ(task->getErrorsValue(), std::vector<std::string>{"broken"});
    EXPECT_EQ(task->getWarning(0), "careful");
    EXPECT_EQ(task->getConfirmation(0), "Go on?");
}

TEST(Task, MovesItsObservationToANewContext)
{
    auto task = MTask::Create();
    auto first = MContext::Create();
    auto second = MContext::Create();
    task->setContext(first);
    EXPECT_EQ(first->getObserverCount(), 1u);
    // The task must leave the first context when it joins the second, or changes in the old one
    // would still reach it.
    task->setContext(second);
    EXPECT_EQ(first->getObserverCount(), 0u);
    EXPECT_EQ(second->getObserverCount(), 1u);
}

TEST(Task, DestroyedItTerminatesTheControllerItOwns)
{
    // Declared outside the block so that it outlives the task and its control code can be read
    // afterwards.
    auto controller = MTaskController::Create();
    {
        auto task = MTask::Create(ProbeOperation::Create(), controller, nullptr, nullptr, "t");
        EXPECT_EQ(task->getTaskIdValue(), "t");
        EXPECT_EQ(controller->getTask(), task);
    }
    // Leaving the block must destroy the task, so the controller may not keep it alive through the
    // link that getTask follows.
    EXPECT_EQ(controller->getControl().code, TaskControl::Terminate);
}

TEST(Task, WaitStatusAnswersAtOnceWhenReachedAndFalseAtTheTimeOut)
{
    auto controller = MTaskController::Create();
    auto task = MTask::Create(ProbeOperation::Create(), controller, nullptr, nullptr, "");
    // The status is set on the controller and the task waits for it there.
    controller->setStatus(TaskStatus::Completed);
    EXPECT_TRUE(task->waitStatus(TaskStatus::Completed, 10));
    // Completed doesn't satisfy a wait for Error, so this call runs into its time limit.
    EXPECT_FALSE(task->waitStatus(TaskStatus::Error, 10));
}

// Posts codes one at a time and checks what interrupt answers: true means that the caller has to
// stop, which holds for Abort and Terminate.
TEST(TaskController, InterruptConsumesOneCodeAndReportsIt)
{
    auto controller = ProbeTaskController::Create();
    // With no task there is nothing to initialize, and with no code posted interrupt lets the work
    // go on.
    EXPECT_FALSE(controller->initialize());
    EXPECT_FALSE(controller->interrupt());
    // code posted, interrupt answer, hooks started/paused/aborted/terminated
    const struct
    {
        TaskControl::Enum code;
        bool stop;
    } cases[] = {{TaskControl::Initialized, false}, {TaskControl::Restart, false},
                 {TaskControl::Start, false},       {TaskControl::Pause, false},
                 {TaskControl::Abort, true},        {TaskControl::Terminate, true}};
    for (const auto& c : cases) {
        controller->setControl(c.code);
        EXPECT_EQ(controller->interrupt(), c.stop) << c.code;
        // interrupt takes the code away, so a second call wouldn't react to it again.
        EXPECT_EQ(controller->getControl().code, TaskControl::None);
    }
    // Six codes lead to four hook calls in total.
    EXPECT_EQ(controller->startedCount + controller->pausedCount + controller->abortedCount +
                  controller->terminatedCount,
              4);
    // Outside a process no acknowledgement is recorded.
    EXPECT_EQ(controller->getControlAck().code, TaskControl::None);

    controller->setControl(TaskControl({"why"}, TaskControl::Pause));
    auto fetched = controller->fetchControl();
    EXPECT_EQ(fetched.code, TaskControl::Pause);
    EXPECT_EQ(fetched.texts, std::vector<std::string>{"why"});
    // The texts remain readable on the controller after the code has been fetched.
    EXPECT_EQ(controller->getControl().texts, std::vector<std::string>{"why"});
}

// Later posts replace earlier ones except where that would weaken a stop: Start and Pause can't
// displace Abort, and nothing tried here displaces Terminate. Terminate, Abort, Start therefore
// ends at Terminate.
TEST(TaskController, AbortAndTerminateStayPendingUntilFetched)
{
    auto controller = MTaskController::Create();
    // posts in order, code pending afterwards
    const struct
    {
        std::vector<int> posts;
        TaskControl::Enum pending;
    } cases[] = {
        {{TaskControl::Start, TaskControl::Abort}, TaskControl::Abort},
        {{TaskControl::Abort, TaskControl::Start}, TaskControl::Abort},
        {{TaskControl::Abort, TaskControl::Pause}, TaskControl::Abort},
        {{TaskControl::Terminate, TaskControl::Abort, TaskControl::Start}, TaskControl::Terminate},
        {{TaskControl::Abort, TaskControl::Terminate}, TaskControl::Terminate},
        {{TaskControl::Start, TaskControl::Pause}, TaskControl::Pause},
        {{TaskControl::Pause, TaskControl::Start}, TaskControl::Start},
    };
    for (const auto& c : cases) {
        // Without the reset, a Terminate left by one row would win in the rows after it.
        controller->reset();
        for (int post : c.posts) {
            // Codes other than the three named fall through to terminate, so a new code in the
            // table needs a branch of its own.
            if (post == TaskControl::Start)
                controller->start();
            else if (post == TaskControl::Pause)
                controller->pause();
            else if (post == TaskControl::Abort)
                controller->abort();
            else
                controller->terminate();
        }
        EXPECT_EQ(controller->getControl().code, c.pending);
    }
}

// Takes one controller through a good run, a failing run, an abort before the run and an abort
// during it. Completed means that the run ended, not that it succeeded; the result of execute
// tells that.
TEST(TaskController, ExecuteRunsTheTaskAndCompletes)
{
    auto operation = ProbeOperation::Create();
    auto controller = ProbeTaskController::Create();
    auto task = makeOperationTask(operation, controller);
    EXPECT_TRUE(controller->initialize());
    EXPECT_EQ(controller->initializedCount, 1);
    EXPECT_TRUE(controller->validate());
    // No process: no validated or completed hook.
    EXPECT_EQ(controller->validatedCount, 0);
    EXPECT_TRUE(controller->execute());
    EXPECT_EQ(controller->completedCount, 0);
    EXPECT_EQ(controller->getStatus().code, TaskStatus::Completed);
    EXPECT_FALSE(controller->getIsExecuting());

    // Errors: still completed, the task's result comes back, the error hook runs.
    operation->fail = true;
    EXPECT_FALSE(controller->execute());
    EXPECT_EQ(controller->errorCount, 1);
    EXPECT_EQ(controller->getStatus().code, TaskStatus::Completed);
    operation->fail = false;

    // An abort posted before the run: nothing runs and the status stays.
    controller->reset();
    const int runs = operation->runs;
    controller->abort();
    EXPECT_FALSE(controller->execute());
    EXPECT_EQ(operation->runs, runs);
    EXPECT_EQ(controller->getStatus().code, TaskStatus::None);
    EXPECT_FALSE(controller->getIsExecuting());

    // The runnable sees the abort itself: false, and completed all the same.
    operation->steps = 1000;
    // Posts the abort from within the run, after execute has passed its check at the start, so the
    // operation itself has to notice it.
    operation->body = [&](const MTask::Shared&) { controller->abort(); };
    EXPECT_FALSE(controller->execute());
    EXPECT_EQ(operation->stopped, 1);
    EXPECT_EQ(controller->getStatus().code, TaskStatus::Completed);

    controller->setIsExecuting(true);
    // reset clears the code and the status but leaves the executing flag alone, so resetting
    // during a run doesn't make the controller look idle.
    controller->reset();
    EXPECT_TRUE(controller->getIsExecuting());
}
