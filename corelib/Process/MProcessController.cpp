/*
 * Passes control codes from the threads that steer a process to its process thread, and passes the
 * progress of process and tasks back to hooks. A request goes into the single Control slot and
 * wakes the process thread; fetchControl empties the slot, and retry can put the last code back.
 * The process then reports through the process methods, which update ControlAck or Status before
 * calling the hook. The slot holds one code, not a queue, so a newer request replaces an older
 * one, except that a pending Terminate stays.
 */
#include "Process/MProcessController.h"

#include "Process/MProcess.h"
#include "Process/MTask.h"
#include "Reflection/ClassDefinition.h"

namespace NProcess {

using namespace NReflection;

ZAVREK_DEFINE_CLASS(MProcessController, "MCompound", MProcessController_FIELDS,
                    type->getFieldDef("Process")->setIsReferenceValue(true);)

MProcessController::~MProcessController()
{
    // destroy writes to the Control slot in the private data, so it is skipped when there is none.
    if (hasPrivate())
        destroy();
}

void MProcessController::destroy()
{
    // A process thread that still takes this controller's codes ends.
    getPrivateMProcessController()->Control.store(TaskControl::Terminate);
    wakeProcessThread();
}

void MProcessController::wakeProcessThread() const
{
    // Without a process nobody is woken, but a posted code stays in Control until it is fetched.
    if (auto process = getProcess())
        process->wakeProcessThread();
}

MProcessController::Shared MProcessController::Create(const ProcessShared& process)
{
    // The result of attach is ignored: for a null process, or one that has another controller, the
    // caller gets a controller without that process.
    auto controller = Create();
    (void)controller->attach(process);
    return controller;
}

bool MProcessController::initialize()
{
    MCompound::initialize();
    auto* d = getPrivateMProcessController();
    // The slots are reset even when the method then returns false, as it does without a process or
    // when the process fails to initialize.
    d->Status.store(TaskStatus::None);
    d->Control.store(TaskControl::None);
    d->ControlAck.store(TaskControl::None);
    auto process = getProcess();
    if (process && process->initialize()) {
        d->ControlAck.store(TaskControl::Initialized);
        onProcessInitialized();
        return true;
    }
    return false;
}

void MProcessController::post(TaskControl::Enum code)
{
    // On failure compareExchange refreshes pending, so the loop tests the latest code each time.
    // With Start pending, a Pause replaces it; with Terminate pending, the Pause is dropped,
    // though the caller still gets true. That protection lasts until fetchControl takes the
    // Terminate out.
    auto& control = getPrivateMProcessController()->Control;
    int32_t pending = control.load();
    while (pending != TaskControl::Terminate)
        if (control.compareExchange(pending, code))
            break;
    wakeProcessThread();
}

bool MProcessController::start()
{
    // True means the request was handed in, not that the process runs; processStarted acknowledges
    // that later through ControlAck.
    post(TaskControl::Start);
    return true;
}

bool MProcessController::restart()
{
    post(TaskControl::Restart);
    return true;
}

bool MProcessController::pause()
{
    post(TaskControl::Pause);
    return true;
}

bool MProcessController::abort()
{
    post(TaskControl::Abort);
    return true;
}

bool MProcessController::terminate()
{
    // A plain store is enough, because Terminate may overwrite whatever code is pending.
    getPrivateMProcessController()->Control.store(TaskControl::Terminate);
    wakeProcessThread();
    return true;
}

TaskControl::Enum MProcessController::fetchControl()
{
    auto* d = getPrivateMProcessController();
    // Reading and clearing are one atomic step, so a code posted by another thread at this moment
    // is either returned now or left for the next fetch, never lost.
    const int32_t code = d->Control.exchange(TaskControl::None);
    d->LastFetchedControl.store(code);
    return static_cast<TaskControl::Enum>(code);
}

bool MProcessController::retry()
{
    auto* d = getPrivateMProcessController();
    const int32_t last = d->LastFetchedControl.load();
    // Only into an empty slot: a code posted since the fetch is newer than the one taken again, and stands.
    int32_t pending = TaskControl::None;
    // After fetching Start, an empty slot gets Start back and the result is false. A newer Pause
    // stays, also with false. Only a waiting Terminate gives true, telling the caller to stop
    // instead of trying again.
    if (d->Control.compareExchange(pending, last))
        return false;
    return pending == TaskControl::Terminate;
}

TaskStatus MProcessController::getStatus() const
{
    auto* d = getPrivateMProcessController();
    return TaskStatus(d->StatusTexts, static_cast<TaskStatus::Enum>(d->Status.load()));
}

TaskControl MProcessController::getControl() const
{
    auto* d = getPrivateMProcessController();
    return TaskControl(d->ControlTexts, static_cast<TaskControl::Enum>(d->Control.load()));
}

TaskControl MProcessController::getControlAck() const
{
    auto* d = getPrivateMProcessController();
    return TaskControl(d->ControlAckTexts, static_cast<TaskControl::Enum>(d->ControlAck.load()));
}

TaskControl MProcessController::getLastFetchedControl() const
{
    auto* d = getPrivateMProcessController();
    return TaskControl(d->LastFetchedTexts, static_cast<TaskControl::Enum>(d->LastFetchedControl.load()));
}

void MProcessController::setStatus(const TaskStatus& status)
{
    auto* d = getPrivateMProcessController();
    // Replacing a status without texts by another without texts touches only the atomic code and
    // leaves the texts member unwritten.
    if (!status.texts.empty() || !d->StatusTexts.empty())
        d->StatusTexts = status.texts;
    d->Status.store(status.code);
}

bool MProcessController::attach(const ProcessShared& process)
{
    if (!process)
        return false;
    // A process with no controller yet is accepted, as is one that already names this controller,
    // which is the case in MProcess::Create.
    auto owner = process->getController();
    if (owner && owner.get() != this)
        return false;
    setProcess(process);
    return true;
}

bool MProcessController::detach()
{
    auto process = getProcess();
    if (!process)
        return false;
    // While the process still names this controller, an acknowledged state blocks the detach, and
    // that includes Terminate. Giving the process another controller first lifts the block.
    if (process->getController().get() == this &&
        getPrivateMProcessController()->ControlAck.load() != TaskControl::None)
        return false;
    setProcess(nullptr);
    return true;
}

void MProcessController::onItemSet(const std::string& key, const MObject::Shared& oldItem,
                                   const MObject::Shared& newItem)
{
    // shared_from_this needs a shared owner, so changes made before one exists register no
    // observer.
    if (!isShared())
        return;
    auto self = shared_from_this();
    // Picks out changes of the Process field by comparing with its current value. Null matches
    // while Process is empty, which is how detach gets the observer removed from the old process.
    if (newItem == MObject::Shared(getProcess())) {
        if (oldItem)
            oldItem->removeObserver(self);
        if (newItem)
            newItem->addObserver(self);
    }
    MCompound::onItemSet(key, oldItem, newItem);
}

void MProcessController::taskInitialized(const TaskShared& task)
{
    onTaskInitialized(task);
}

void MProcessController::taskValidated(const TaskShared& task)
{
    onTaskValidated(task);
}

void MProcessController::taskCompleted(const TaskShared& task)
{
    // The process is told before this controller's own hook, so its task bookkeeping is up to date
    // when the hook runs. Aborted, terminated, paused and started tasks follow the same order.
    if (auto process = getProcess())
        process->taskCompleted(task);
    onTaskCompleted(task);
}

void MProcessController::taskAborted(const TaskShared& task)
{
    if (auto process = getProcess())
        process->taskAborted(task);
    onTaskAborted(task);
}

void MProcessController::taskTerminated(const TaskShared& task)
{
    if (auto process = getProcess())
        process->taskTerminated(task);
    onTaskTerminated(task);
}

void MProcessController::taskPaused(const TaskShared& task)
{
    if (auto process = getProcess())
        process->taskPaused(task);
    onTaskPaused(task);
}

void MProcessController::taskStarted(const TaskShared& task)
{
    if (auto process = getProcess())
        process->taskStarted(task);
    onTaskStarted(task);
}

void MProcessController::taskError(const TaskShared& task)
{
    // Errors, warnings and confirmations of a task go to the hook alone and leave the process's
    // Status unchanged.
    onTaskError(task);
}

void MProcessController::taskWarning(const TaskShared& task)
{
    onTaskWarning(task);
}

void MProcessController::taskConfirmation(const TaskShared& task)
{
    onTaskConfirmation(task);
}

void MProcessController::processInitialized()
{
    // Stored before the hook, so that a hook which reads getControlAck sees the new state.
    getPrivateMProcessController()->ControlAck.store(TaskControl::Initialized);
    onProcessInitialized();
}

void MProcessController::processCompleted()
{
    // Completion answers no control code, so it is recorded in Status and ControlAck keeps its
    // value: after a normal run they read Completed and Start.
    getPrivateMProcessController()->Status.store(TaskStatus::Completed);
    onProcessCompleted();
}

void MProcessController::processAborted()
{
    getPrivateMProcessController()->ControlAck.store(TaskControl::Abort);
    onProcessAborted();
}

void MProcessController::processTerminated()
{
    getPrivateMProcessController()->ControlAck.store(TaskControl::Terminate);
    onProcessTerminated();
}

void MProcessController::processPaused()
{
    getPrivateMProcessController()->ControlAck.store(TaskControl::Pause);
    onProcessPaused();
}

void MProcessController::processStarted()
{
    getPrivateMProcessController()->ControlAck.store(TaskControl::Start);
    onProcessStarted();
}

void MProcessController::processError()
{
    getPrivateMProcessController()->Status.store(TaskStatus::Error);
    onProcessError();
}

void MProcessController::processWarning()
{
    // Unlike an error, a warning leaves Status as it is.
    onProcessWarning();
}

void MProcessController::processConfirmation()
{
    onProcessConfirmation();
}

} // namespace NProcess
