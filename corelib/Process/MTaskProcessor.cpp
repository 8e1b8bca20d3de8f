#include "Process/MTaskProcessor.h"

#include "Process/MProcess.h"
#include "Process/MTask.h"
#include "Process/MTaskController.h"
#include "Reflection/ClassDefinition.h"
#include "Reflection/MCollection.h"
#include "Reflection/MTransactionManager.h"

#include <chrono>
#include <exception>
#include <string>

namespace NProcess {

using namespace NReflection;

ZAVREK_DEFINE_CLASS(MTaskProcessor, "MCompound", ZAVREK_NO_FIELDS)

ZAVREK_DEFINE_CONTAINER_CLASS(MTaskProcessorVector)

namespace {
int rankOf(TaskControl::Enum code)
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

bool MTaskProcessor::initialize()
{
    MCompound::initialize();
    {
        std::lock_guard<std::mutex> lock(m_lock);
        getPrivateMTaskProcessor()->IsProcessing = false;
    }
    reset();
    return true;
}

bool MTaskProcessor::attach(const std::shared_ptr<MProcess>& process)
{
    {
        std::lock_guard<std::mutex> lock(m_lock);
        getPrivateMTaskProcessor()->IsProcessing = false;
    }
    reset();
    setProcess(process);
    return true;
}

void MTaskProcessor::reset()
{
    std::shared_ptr<MTask> dropped;
    std::lock_guard<std::mutex> lock(m_lock);
    auto* d = getPrivateMTaskProcessor();
    d->IsProcessing = false;
    d->Status = TaskStatus::None;
    d->ControlAck = TaskControl::None;
    // A terminate the worker has not seen yet stays: it is the only way its thread ends.
    if (d->Control != TaskControl::Terminate)
        d->Control = TaskControl::None;
    dropped = std::move(d->Task);
    m_changed.notify_all();
}

std::shared_ptr<MProcess> MTaskProcessor::getProcess() const
{
    std::lock_guard<std::mutex> lock(m_lock);
    return getPrivateMTaskProcessor()->Process.lock();
}

void MTaskProcessor::setProcess(const std::shared_ptr<MProcess>& process)
{
    MObject::Shared old = getProcess();
    if (isShared())
        MTransactionManager::Singleton()->addSetItemAction(shared_from_this(), "Process", process);
    {
        std::lock_guard<std::mutex> lock(m_lock);
        getPrivateMTaskProcessor()->Process = process;
    }
    private_onItemSet("Process", old, process);
}

bool MTaskProcessor::startThread()
{
    auto self = This();
    auto process = getProcess();
    const std::string name =
        process ? "A worker thread of process " + std::to_string(process->getProcessIdValue())
                : std::string("A worker thread");
    return m_thread.start([self]() { run(self); }, name);
}

void MTaskProcessor::destroy()
{
    m_thread.release();
}

void MTaskProcessor::postToMailbox(TaskControl::Enum code)
{
    auto* d = getPrivateMTaskProcessor();
    if (rankOf(d->Control) <= rankOf(code)) {
        d->Control = code;
        // The acknowledgement answers the code in the mailbox: one left from an earlier code of the same kind
        // would end the wait for this one before the worker has seen it. A terminate's is the last answer.
        if (d->ControlAck != TaskControl::Terminate)
            d->ControlAck = TaskControl::None;
    }
    m_changed.notify_all();
}

bool MTaskProcessor::postStart()
{
    std::lock_guard<std::mutex> lock(m_lock);
    auto* d = getPrivateMTaskProcessor();
    if (d->Control == TaskControl::Terminate)
        return true;
    ++m_starts;
    if (d->IsProcessing) {
        // A start supersedes a pause or abort the busy worker has not fetched yet; the running task has
        // had the abort already.
        d->ControlAck = TaskControl::Start;
        d->Control = TaskControl::None;
        m_changed.notify_all();
        return true;
    }
    d->Control = TaskControl::Start;
    // What the processor answered to its last start no longer holds: the process thread waits for the
    // acknowledgement of this one and then for this run, not the last, to run out of tasks. A processor that
    // has terminated keeps its last answer: it carries out nothing more.
    if (d->ControlAck != TaskControl::Terminate) {
        d->ControlAck = TaskControl::None;
        d->Status = TaskStatus::None;
    }
    m_changed.notify_all();
    if (d->Task)
        if (auto controller = d->Task->getController())
            controller->start();
    return true;
}

bool MTaskProcessor::postPause()
{
    std::lock_guard<std::mutex> lock(m_lock);
    auto* d = getPrivateMTaskProcessor();
    if (d->Task)
        if (auto controller = d->Task->getController())
            controller->pause();
    postToMailbox(TaskControl::Pause);
    return true;
}

bool MTaskProcessor::postAbort()
{
    std::lock_guard<std::mutex> lock(m_lock);
    auto* d = getPrivateMTaskProcessor();
    if (d->Task)
        if (auto controller = d->Task->getController())
            controller->abort();
    postToMailbox(TaskControl::Abort);
    return true;
}

bool MTaskProcessor::postTerminate()
{
    std::lock_guard<std::mutex> lock(m_lock);
    auto* d = getPrivateMTaskProcessor();
    if (d->Task)
        if (auto controller = d->Task->getController())
            controller->terminate();
    postToMailbox(TaskControl::Terminate);
    return true;
}

bool MTaskProcessor::waitControlAck(TaskControl::Enum code, int timeout)
{
    std::unique_lock<std::mutex> lock(m_lock);
    const auto* d = getPrivateMTaskProcessor();
    const auto acknowledged = [&] { return d->ControlAck == code; };
    if (timeout <= 0) {
        m_changed.wait(lock, acknowledged);
        return true;
    }
    return m_changed.wait_until(lock, MWorkerThread::Clock::now() + std::chrono::milliseconds(timeout),
                                acknowledged);
}

TaskStatus::Enum MTaskProcessor::getStatus() const
{
    std::lock_guard<std::mutex> lock(m_lock);
    return getPrivateMTaskProcessor()->Status;
}

TaskControl::Enum MTaskProcessor::getControlAck() const
{
    std::lock_guard<std::mutex> lock(m_lock);
    return getPrivateMTaskProcessor()->ControlAck;
}

TaskControl::Enum MTaskProcessor::getControl() const
{
    std::lock_guard<std::mutex> lock(m_lock);
    return getPrivateMTaskProcessor()->Control;
}

bool MTaskProcessor::getIsProcessing() const
{
    std::lock_guard<std::mutex> lock(m_lock);
    return getPrivateMTaskProcessor()->IsProcessing;
}

std::shared_ptr<MTask> MTaskProcessor::getTask() const
{
    std::lock_guard<std::mutex> lock(m_lock);
    return getPrivateMTaskProcessor()->Task;
}

TaskControl::Enum MTaskProcessor::fetchControl()
{
    std::lock_guard<std::mutex> lock(m_lock);
    auto& control = getPrivateMTaskProcessor()->Control;
    const auto code = control;
    control = TaskControl::None;
    return code;
}

void MTaskProcessor::run(const Shared& self)
{
    for (;;) {
        const auto code = self->fetchControl();
        if (self->lastTaskExecutes(code))
            continue;
        // The task taken last is not held here while the next ones run: what it made (an export's frame)
        // would otherwise stay beside what they make.
        try {
            self->dispatch(code);
        } catch (...) {
            // What the report of a run's end throws (its error could not be recorded) must not end the
            // worker.
        }
        if (code == TaskControl::Terminate)
            return;
        self->waitForWork();
    }
}

bool MTaskProcessor::lastTaskExecutes(TaskControl::Enum code)
{
    const auto task = getTask();
    const auto controller = task ? task->getController() : nullptr;
    // The task taken last is still executing elsewhere: the code waits in the mailbox, unless a newer one
    // of higher rank arrived meanwhile, until that run has ended.
    if (!controller || !controller->getIsExecuting() || controller->getStatus().code == TaskStatus::Completed)
        return false;
    if (code != TaskControl::None) {
        std::lock_guard<std::mutex> lock(m_lock);
        postToMailbox(code);
    }
    waitForRunEnd(controller);
    return true;
}

void MTaskProcessor::waitForWork()
{
    std::unique_lock<std::mutex> lock(m_lock);
    const auto* d = getPrivateMTaskProcessor();
    m_changed.wait(lock, [d] { return d->IsProcessing || d->Control != TaskControl::None; });
}

void MTaskProcessor::waitForRunEnd(const std::shared_ptr<MTaskController>& controller)
{
    controller->getStateSignal().wait([&] {
        return !controller->getIsExecuting() || controller->getStatus().code == TaskStatus::Completed;
    });
}

void MTaskProcessor::dispatch(TaskControl::Enum code)
{
    std::shared_ptr<MTask> dropped;
    {
        std::lock_guard<std::mutex> lock(m_lock);
        auto* d = getPrivateMTaskProcessor();
        switch (code) {
        case TaskControl::Start:
            d->ControlAck = TaskControl::Start;
            d->Status = TaskStatus::None;
            dropped = std::move(d->Task);
            d->IsProcessing = true;
            m_changed.notify_all();
            break;
        case TaskControl::Pause:
            d->ControlAck = TaskControl::Pause;
            d->Status = TaskStatus::None;
            d->IsProcessing = false;
            m_changed.notify_all();
            return;
        case TaskControl::Abort:
        case TaskControl::Terminate:
            d->ControlAck = code;
            d->Status = TaskStatus::None;
            dropped = std::move(d->Task);
            d->IsProcessing = false;
            m_changed.notify_all();
            return;
        default:
            break;
        }
    }
    runStep();
}

std::shared_ptr<MTask> MTaskProcessor::nextTask()
{
    auto process = getProcess();
    return process ? process->nextTask() : nullptr;
}

void MTaskProcessor::runStep()
{
    uint64_t startsBefore = 0;
    {
        std::lock_guard<std::mutex> lock(m_lock);
        if (!getPrivateMTaskProcessor()->IsProcessing)
            return;
        startsBefore = m_starts;
    }
    // Asked without the processor lock: the process may tell progress monitors of the task it hands out.
    std::shared_ptr<MTask> task;
    try {
        task = nextTask();
    } catch (...) {
        // A hand-out that fails ends this run of the processor as one with no task left: it asks again at
        // the next start, not over and over while nothing has changed.
    }
    auto* d = getPrivateMTaskProcessor();
    if (!task) {
        std::shared_ptr<MTask> dropped;
        {
            std::lock_guard<std::mutex> lock(m_lock);
            // A start that came while the queue was asked found this worker busy and only had its answer:
            // the tasks added before it would otherwise wait until every other worker ran out of work.
            if (m_starts != startsBefore && d->IsProcessing)
                return;
            d->Status = TaskStatus::Completed;
            d->IsProcessing = false;
            dropped = std::move(d->Task);
        }
        // The process thread completes the process once every processor has run out of work.
        if (auto process = getProcess())
            process->wakeProcessThread();
        return;
    }
    auto controller = task->getController();
    std::shared_ptr<MTask> previous;
    {
        std::lock_guard<std::mutex> lock(m_lock);
        previous = std::move(d->Task);
        d->Task = task;
        // An abort or terminate posted while the task was being handed out reaches it too.
        if (controller && rankOf(d->Control) > 0) {
            if (d->Control == TaskControl::Terminate)
                controller->terminate();
            else
                controller->abort();
        }
    }
    // The task taken before goes outside the lock, whatever its end sets off, and before the next one runs.
    previous.reset();
    if (!controller)
        return;
    runTask(task, controller);
}

void MTaskProcessor::runTask(const std::shared_ptr<MTask>& task,
                             const std::shared_ptr<MTaskController>& controller)
{
    controller->start();
    try {
        (void)controller->execute();
    } catch (...) {
        // The controller turns what the task throws into its error; what comes here was thrown by a hook
        // after the run. The run has ended all the same, and those who wait for it must see that.
        task->addThrownError(std::current_exception());
        if (controller->getStatus().code != TaskStatus::Completed)
            controller->setStatus(TaskStatus(TaskStatus::Completed));
    }
}

} // namespace NProcess
