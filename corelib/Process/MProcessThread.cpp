#include "Process/MProcessThread.h"

#include "Process/MProcess.h"
#include "Process/MProcessController.h"
#include "Process/MProcessManager.h"
#include "Reflection/ClassDefinition.h"

#include <algorithm>
#include <mutex>
#include <string>
#include <vector>

namespace NProcess {

using namespace NReflection;

ZAVREK_DEFINE_CLASS(MProcessThread, "MCompound", ZAVREK_NO_FIELDS)

namespace {
// Every process thread made, so that shutdown can end them all.
struct Registry
{
    std::mutex lock;
    std::vector<std::weak_ptr<MProcessThread>> threads;
};

Registry& registry()
{
    // Never destroyed: a thread that ends during static destruction may still look itself up.
    static Registry* instance = new Registry();
    return *instance;
}

// Sends a step's notifications, then ends the step's work, also when a notification throws, and lets what it
// threw go on after that. Processors not reset after a throwing hook would still hold their answers to the
// last code and their completed status, and a managed process would keep what the pool lent it.
template <class Notify, class End> void notifyThenEnd(Notify notify, End end)
{
    try {
        notify();
    } catch (...) {
        end();
        throw;
    }
    end();
}

void enroll(const MProcessThread::Shared& thread)
{
    auto& r = registry();
    std::lock_guard<std::mutex> lock(r.lock);
    r.threads.erase(
        std::remove_if(r.threads.begin(), r.threads.end(),
                       [](const std::weak_ptr<MProcessThread>& entry) { return entry.expired(); }),
        r.threads.end());
    r.threads.push_back(thread);
}
} // namespace

MProcessThread::Shared MProcessThread::Create(const std::shared_ptr<MProcess>& process, uint64_t count)
{
    auto thread = Create();
    thread->setProcess(process);
    thread->setMaxProcessors(MSize::Create(count));
    thread->m_ownsProcessors = process && !process->getIsManagedValue();
    if (thread->m_ownsProcessors)
        thread->createProcessors(count);
    if (process)
        process->setProcessThread(thread);
    thread->startProcessorThreads();
    if (thread->startThread())
        enroll(thread);
    if (process && thread->m_ownsProcessors)
        if (auto processors = thread->getProcessors())
            for (const auto& processor : processors->getItems())
                if (processor)
                    process->addThread(processor->getThreadHandle());
    if (process)
        process->addThread(thread->getThreadHandle());
    return thread;
}

void MProcessThread::setProcess(const std::shared_ptr<MProcess>& process)
{
    MFieldStore::reference(*this, "Process", getPrivateMProcessThread()->Process, process);
}

void MProcessThread::setProcessors(const std::shared_ptr<MTaskProcessorVector>& processors)
{
    storeField("Processors", getPrivateMProcessThread()->Processors, processors);
}

void MProcessThread::setMaxProcessors(const std::shared_ptr<MSize>& value)
{
    storeField("MaxProcessors", getPrivateMProcessThread()->MaxProcessors, value);
}

uint64_t MProcessThread::getMaxProcessorsValue() const
{
    auto value = getMaxProcessors();
    return value ? value->getValue() : 0;
}

bool MProcessThread::startThread()
{
    auto self = This();
    auto process = getProcess();
    const std::string name =
        process ? "The process thread of process " + std::to_string(process->getProcessIdValue())
                : std::string("A process thread");
    return m_thread.start([self]() { run(self); }, name);
}

void MProcessThread::destroy()
{
    m_thread.release();
}

std::vector<MProcessThread::Shared> MProcessThread::takeAll()
{
    std::vector<Shared> threads;
    auto& r = registry();
    std::lock_guard<std::mutex> lock(r.lock);
    for (const auto& entry : r.threads)
        if (auto thread = entry.lock())
            threads.push_back(thread);
    r.threads.clear();
    return threads;
}

std::shared_ptr<MProcessController> MProcessThread::getProcessController() const
{
    auto process = getProcess();
    return process ? process->getController() : nullptr;
}

bool MProcessThread::hasProcessors() const
{
    auto processors = getProcessors();
    return processors && processors->getItemCount() > 0;
}

void MProcessThread::run(const Shared& self)
{
    for (;;) {
        // Noted before anything is looked at, so that what changes from here on wakes the wait below.
        const uint64_t noted = self->m_wake.raised();
        auto controller = self->getProcessController();
        const auto code = controller ? controller->fetchControl() : TaskControl::Terminate;
        controller.reset();
        self->m_awaitingProcessors = false;
        self->dispatchGuarded(code);
        if (code == TaskControl::Terminate)
            break;
        // A code carried out is followed by a pass without one, which may complete the process (one without
        // processors completes on the pass after its start).
        if (code == TaskControl::None || self->m_awaitingProcessors)
            self->m_wake.waitPast(noted);
    }
    auto process = self->getProcess();
    if (!process)
        return;
    try {
        process->terminated();
    } catch (...) {
        // A hook that threw must not keep the process looking alive.
        try {
            if (process->getProcessThread() == self)
                process->setProcessThread(nullptr);
        } catch (...) {
        }
    }
}

void MProcessThread::dispatchGuarded(TaskControl::Enum code)
{
    // Nothing a hook or a process's step throws may end the thread: the step counts as failed.
    try {
        (void)dispatchControl(code);
    } catch (...) {
        reportThrow();
    }
}

void MProcessThread::reportThrow()
{
    try {
        if (auto process = getProcess())
            process->error();
    } catch (...) {
    }
}

bool MProcessThread::dispatchControl(TaskControl::Enum code)
{
    bool result = true;
    switch (code) {
    case TaskControl::None:
        // Work still running is no failure.
        checkCompletion();
        return true;
    case TaskControl::Start:
        result = startProcessors();
        break;
    case TaskControl::Restart:
        // An abort hook that throws fails the abort, not the restart: the start still follows, or the tasks
        // waiting for it would wait for another code.
        try {
            (void)abortProcessors();
        } catch (...) {
            reportThrow();
        }
        result = startProcessors();
        break;
    case TaskControl::Pause:
        result = pauseProcessors();
        break;
    case TaskControl::Abort:
        result = abortProcessors();
        break;
    case TaskControl::Terminate:
        result = terminateProcessors();
        break;
    default:
        return true;
    }
    if (!result)
        if (auto process = getProcess())
            process->error();
    return result;
}

bool MProcessThread::startProcessors()
{
    auto process = getProcess();
    if (!process || !process->preprocess())
        return false;
    if (!acquireProcessors()) {
        if (auto controller = getProcessController())
            m_awaitingProcessors = !controller->retry();
        return false;
    }
    bool result = true;
    if (auto processors = getProcessors()) {
        for (const auto& processor : processors->getItems())
            if (processor)
                processor->postStart();
        result = waitProcessors(TaskControl::Start, AcknowledgeTimeout);
    }
    m_awaitingCompletion = true;
    process->started();
    return result;
}

bool MProcessThread::stopProcessors(TaskControl::Enum code)
{
    bool result = true;
    if (auto processors = getProcessors()) {
        for (const auto& processor : processors->getItems()) {
            if (!processor)
                continue;
            if (code == TaskControl::Pause)
                processor->postPause();
            else if (code == TaskControl::Abort)
                processor->postAbort();
            else
                processor->postTerminate();
        }
        result = waitProcessors(code, AcknowledgeTimeout);
    }
    m_awaitingCompletion = false;
    notifyThenEnd(
        [&] {
            if (auto process = getProcess()) {
                if (code == TaskControl::Pause)
                    process->paused();
                else if (code == TaskControl::Abort)
                    process->aborted();
            }
        },
        [&] { releaseProcessors(code); });
    return result;
}

bool MProcessThread::pauseProcessors()
{
    return stopProcessors(TaskControl::Pause);
}

bool MProcessThread::abortProcessors()
{
    return stopProcessors(TaskControl::Abort);
}

bool MProcessThread::terminateProcessors()
{
    return stopProcessors(TaskControl::Terminate);
}

bool MProcessThread::checkCompletion()
{
    auto process = getProcess();
    auto controller = getProcessController();
    bool complete = false;
    if (getProcessors())
        complete = getProcessorStatus() == TaskStatus::Completed;
    else
        complete =
            m_awaitingCompletion && controller && controller->getControlAck().code == TaskControl::Start;
    if (!complete)
        return false;
    m_awaitingCompletion = false;
    notifyThenEnd(
        [&] {
            if (process) {
                process->postprocess();
                process->completed();
            }
        },
        [&] {
            if (controller)
                controller->setStatus(TaskStatus::None);
            releaseProcessors(TaskControl::None);
        });
    return true;
}

bool MProcessThread::waitProcessors(TaskControl::Enum code, int timeout)
{
    auto processors = getProcessors();
    if (!processors)
        return true;
    for (const auto& processor : processors->getItems())
        if (processor && !processor->waitControlAck(code, timeout))
            return false;
    return true;
}

TaskStatus::Enum MProcessThread::getProcessorStatus() const
{
    auto processors = getProcessors();
    if (!processors || processors->getItemCount() == 0)
        return TaskStatus::None;
    bool first = true;
    TaskStatus::Enum common = TaskStatus::None;
    for (const auto& processor : processors->getItems()) {
        if (!processor)
            continue;
        const auto status = processor->getStatus();
        if (first) {
            common = status;
            first = false;
        } else if (status != common) {
            return TaskStatus::None;
        }
    }
    return common;
}

void MProcessThread::releaseProcessors(TaskControl::Enum acknowledged)
{
    auto processors = getProcessors();
    if (!processors)
        return;
    auto released = MTaskProcessorVector::Create();
    for (const auto& processor : processors->getItems()) {
        if (!processor)
            continue;
        if (acknowledged != TaskControl::None && processor->getControlAck() != acknowledged)
            continue;
        processor->reset();
        released->addItem(processor);
    }
    auto process = getProcess();
    if (!process || !process->getIsManagedValue() || released->getItemCount() == 0)
        return;
    MProcessManager::Singleton()->releaseProcessors(released);
    for (const auto& processor : released->getItems())
        processors->removeItemValue(processor);
}

bool MProcessThread::acquireProcessors()
{
    auto process = getProcess();
    if (!process)
        return false;
    if (!process->getIsManagedValue())
        return true;
    uint64_t wanted = getMaxProcessorsValue();
    if (auto processors = getProcessors()) {
        if (processors->getItemCount() >= wanted)
            return true;
        wanted -= processors->getItemCount();
    }
    auto got = MProcessManager::Singleton()->claimProcessors(wanted, process);
    if (hasProcessors()) {
        if (got)
            for (const auto& processor : got->getItems())
                getProcessors()->addItem(processor);
    } else if (got) {
        setProcessors(got);
    }
    return hasProcessors();
}

bool MProcessThread::createProcessors(uint64_t count)
{
    auto process = getProcess();
    auto processors = MTaskProcessorVector::Create();
    for (uint64_t i = 0; i < count && processors->getItemCount() < count; ++i) {
        auto processor = MTaskProcessor::Create();
        if (processor->tryReserve()) {
            processor->attach(process);
            processors->addItem(processor);
        }
    }
    if (processors->getItemCount() == 0)
        return false;
    setProcessors(processors);
    return true;
}

bool MProcessThread::startProcessorThreads()
{
    auto processors = getProcessors();
    if (!processors)
        return false;
    for (const auto& processor : processors->getItems())
        if (processor)
            processor->startThread();
    return true;
}

} // namespace NProcess
