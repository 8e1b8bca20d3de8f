/*
 * Carries control codes from whichever thread posts them to the thread that runs the task, and
 * reports what came of them. A posted code sits in one atomic slot until a poll takes it out; the
 * poll turns it into a notification and tells the running code whether to stop. A run polls once
 * before the task executes and once after, and the task may poll in between. Notifications first
 * record their acknowledgement or error status, if they have one, then call the controller's own
 * hook and last the process controller. Completion differs: its status comes after both.
 */
#include "Process/MTaskController.h"

#include "Process/MProcess.h"
#include "Process/MProcessController.h"
#include "Process/MTask.h"
#include "Reflection/ClassDefinition.h"

#include <exception>

namespace NProcess {

using namespace NReflection;

// The link to the task is weak, so the task can be gone at any call: methods that need it take a
// shared pointer first, test it, and hold it while they use it.
ZAVREK_DEFINE_CLASS(MTaskController, "MCompound", MTaskController_FIELDS,
                    type->getFieldDef("Task")->setIsReferenceValue(true);)

bool MTaskController::initialize()
{
    MCompound::initialize();
    setIsTransactionable(false);
    // The codes are cleared before the task is looked up, so they are reset even when the answer
    // is false. The interruption count is left alone: it only ever grows, and a reset would upset
    // a caller comparing two readings.
    auto* d = getPrivateMTaskController();
    d->IsExecuting.store(false);
    d->Status.store(TaskStatus::None);
    d->Control.store(TaskControl::None);
    d->ControlAck.store(TaskControl::None);
    m_stateSignal.raise();
    auto task = getTask();
    if (!task || !task->initialize())
        return false;
    initialized();
    return true;
}

bool MTaskController::validate()
{
    auto task = getTask();
    if (!task || !task->validate())
        return false;
    validated();
    return true;
}

bool MTaskController::isActive()
{
    auto task = getTask();
    return task && task->isActive();
}

namespace {
// The rank of a pending code: a post never replaces a code of a higher rank.
int rankOf(int32_t code)
{
    switch (code) {
    case TaskControl::Terminate:
        return 2;
    case TaskControl::Abort:
        return 1;
    default:
        return 0;
    }
}
} // namespace

void MTaskController::post(TaskControl::Enum code)
{
    auto& control = getPrivateMTaskController()->Control;
    int32_t pending = control.load();
    // The loop ends without a store once the pending code outranks the new one. With an abort
    // pending (1), a start (0) fails the test 1 <= 0 and is dropped, while a terminate (2) passes
    // 1 <= 2 and replaces it. Equal ranks replace each other, so a pause posted after an unfetched
    // start wins. A failed exchange means another thread changed the slot, and the ranks are
    // compared again.
    while (rankOf(pending) <= rankOf(code))
        if (control.compareExchange(pending, code))
            return;
}

bool MTaskController::start()
{
    // The answer is true even when a pending abort or terminate made the post drop the start.
    post(TaskControl::Start);
    return true;
}

bool MTaskController::pause()
{
    post(TaskControl::Pause);
    return true;
}

bool MTaskController::abort()
{
    post(TaskControl::Abort);
    return true;
}

bool MTaskController::terminate()
{
    // No rank test is needed, as nothing outranks a terminate.
    getPrivateMTaskController()->Control.store(TaskControl::Terminate);
    return true;
}

void MTaskController::reset()
{
    // Unlike a post, this discards whatever is pending, a terminate included.
    auto* d = getPrivateMTaskController();
    d->Control.store(TaskControl::None);
    d->ControlAck.store(TaskControl::None);
    storeStatus(TaskStatus::None);
}

void MTaskController::storeStatus(TaskStatus::Enum code)
{
    // Stored before the signal is raised, so that a woken waiter finds the new status.
    getPrivateMTaskController()->Status.store(code);
    m_stateSignal.raise();
}

void MTaskController::setIsExecuting(bool on)
{
    getPrivateMTaskController()->IsExecuting.store(on);
    m_stateSignal.raise();
}

TaskControl MTaskController::fetchControl()
{
    auto* d = getPrivateMTaskController();
    // Reading and emptying the slot is one step: two pollers never get the same post, and a code
    // posted just afterwards is not wiped out.
    const auto code = static_cast<TaskControl::Enum>(d->Control.exchange(TaskControl::None));
    // Nothing in the engine fills the texts; an empty list is copied without allocating.
    return TaskControl(d->ControlTexts, code);
}

void MTaskController::countInterruption()
{
    auto& count = getPrivateMTaskController()->Interruptions;
    uint64_t seen = count.load();
    // Two pollers may both read 4: one stores 5, the other's exchange fails and it retries from 5
    // to store 6, so neither count is lost.
    while (!count.compareExchange(seen, seen + 1)) {
    }
}

bool MTaskController::interrupt()
{
    switch (fetchControl().code) {
    case TaskControl::Start:
        started();
        return false;
    case TaskControl::Pause:
        // A pause is acknowledged and reported, but false lets the run go on.
        paused();
        return false;
    case TaskControl::Abort:
        // Counted before the notification, so the count stands even if a hook throws.
        countInterruption();
        aborted();
        return true;
    case TaskControl::Terminate:
        countInterruption();
        terminated();
        return true;
    default:
        return false;
    }
}

namespace {
// Clears IsExecuting on every way out of a run, also when a hook throws, so that the worker's loop never
// takes a run that has ended for one still going.
class ExecutingScope
{
public:
    explicit ExecutingScope(MTaskController& controller) : m_controller(controller)
    {
        m_controller.setIsExecuting(true);
    }
    ~ExecutingScope() { m_controller.setIsExecuting(false); }
    ExecutingScope(const ExecutingScope&) = delete;
    ExecutingScope& operator=(const ExecutingScope&) = delete;

private:
    MTaskController& m_controller;
};

// What the task throws ends the run as a failed one, with the reason as the task's error: on a worker
// nothing else would catch it, and the thread would take the whole program down.
bool executeCatching(MTask& task)
{
    try {
        return task.execute();
    } catch (...) {
        task.addThrownError(std::current_exception());
        return false;
    }
}
} // namespace

bool MTaskController::execute()
{
    ExecutingScope executing(*this);
    // A stop posted before the run began keeps the task from executing at all; this way out
    // reports no completion and leaves the status as it was.
    if (interrupt())
        return false;
    auto task = getTask();
    if (!task)
        return false;
    const bool result = executeCatching(*task);
    // Catches a code that arrived after the task's last poll. The work is done by then, so
    // completion is still reported, but a stop turns the answer to false.
    const bool stopped = interrupt();
    // The error status is short-lived, since completion overwrites it: after the run, failure
    // shows in the task's errors, not in the status.
    if (task->hasErrors())
        error();
    completed();
    return stopped ? false : result;
}

std::shared_ptr<MProcessController> MTaskController::getProcessController() const
{
    auto task = getTask();
    return task ? task->getProcessController() : nullptr;
}

bool MTaskController::isProcessBound() const
{
    auto task = getTask();
    return task && task->getProcess();
}

TaskStatus MTaskController::getStatus() const
{
    auto* d = getPrivateMTaskController();
    return TaskStatus(d->StatusTexts, static_cast<TaskStatus::Enum>(d->Status.load()));
}

TaskControl MTaskController::getControl() const
{
    auto* d = getPrivateMTaskController();
    return TaskControl(d->ControlTexts, static_cast<TaskControl::Enum>(d->Control.load()));
}

TaskControl MTaskController::getControlAck() const
{
    auto* d = getPrivateMTaskController();
    return TaskControl(d->ControlAckTexts, static_cast<TaskControl::Enum>(d->ControlAck.load()));
}

void MTaskController::setStatus(const TaskStatus& status)
{
    auto* d = getPrivateMTaskController();
    if (!status.texts.empty() || !d->StatusTexts.empty())
        d->StatusTexts = status.texts;
    storeStatus(status.code);
}

void MTaskController::setControl(const TaskControl& control)
{
    auto* d = getPrivateMTaskController();
    if (!control.texts.empty() || !d->ControlTexts.empty())
        d->ControlTexts = control.texts;
    // Bypasses the ranks: even a pending terminate is replaced.
    d->Control.store(control.code);
}

void MTaskController::initialized()
{
    onInitialized();
    if (auto controller = getProcessController())
        controller->taskInitialized(getTask());
}

void MTaskController::validated()
{
    if (isProcessBound())
        onValidated();
    if (auto controller = getProcessController())
        controller->taskValidated(getTask());
}

void MTaskController::started()
{
    // Without a process no acknowledgement is recorded, though the hook still runs.
    if (isProcessBound())
        getPrivateMTaskController()->ControlAck.store(TaskControl::Start);
    onStarted();
    if (auto controller = getProcessController())
        controller->taskStarted(getTask());
}

void MTaskController::paused()
{
    if (isProcessBound())
        getPrivateMTaskController()->ControlAck.store(TaskControl::Pause);
    onPaused();
    if (auto controller = getProcessController())
        controller->taskPaused(getTask());
}

void MTaskController::aborted()
{
    if (isProcessBound())
        getPrivateMTaskController()->ControlAck.store(TaskControl::Abort);
    onAborted();
    if (auto controller = getProcessController())
        controller->taskAborted(getTask());
}

void MTaskController::terminated()
{
    if (isProcessBound())
        getPrivateMTaskController()->ControlAck.store(TaskControl::Terminate);
    onTerminated();
    if (auto controller = getProcessController())
        controller->taskTerminated(getTask());
}

void MTaskController::error()
{
    if (isProcessBound())
        storeStatus(TaskStatus::Error);
    onError();
    if (auto controller = getProcessController())
        controller->taskError(getTask());
}

void MTaskController::warning()
{
    if (isProcessBound())
        onWarning();
    if (auto controller = getProcessController())
        controller->taskWarning(getTask());
}

void MTaskController::completed()
{
    // Without a process the hook is skipped, yet the status below is still stored, so those
    // waiting for the end of the run are released either way.
    if (isProcessBound())
        onCompleted();
    if (auto controller = getProcessController())
        controller->taskCompleted(getTask());
    // Last, so that a thread that sees the status sees everything the run left behind.
    storeStatus(TaskStatus::Completed);
}

} // namespace NProcess
