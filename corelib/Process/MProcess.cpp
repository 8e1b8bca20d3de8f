/*
 * Builds a process by type name, ties it to its controller and process thread, and ends it within
 * a time bound. The controller keeps a control code and wakes the process thread to look at it;
 * the life-cycle hooks here report back to the controller. Ending a process posts terminate the
 * same way, then joins the handles collected through addThread. The controller must be in place
 * before the process thread is created, because a process thread without one ends.
 */
#include "Process/MProcess.h"

#include "Core/MemoryInfo.h"
#include "Process/MProcessController.h"
#include "Process/MProcessManager.h"
#include "Process/MProcessThread.h"
#include "Process/MTask.h"
#include "Reflection/ClassDefinition.h"
#include "Reflection/MContext.h"

namespace NProcess {

using namespace NReflection;

ZAVREK_DEFINE_CLASS(MProcess, "MCompound", ZAVREK_NO_FIELDS)

MProcess::~MProcess()
{
    // wakeProcessThread reads the ProcessThread slot in the private data, so it may run only while
    // that data exists.
    if (hasPrivate())
        wakeProcessThread();
}

bool MProcess::initialize()
{
    // MProcessController::initialize calls this as well and acknowledges Initialized only on a
    // true result. The result of the base call is not passed on.
    MCompound::initialize();
    setIsTransactionable(false);
    return true;
}

MProcess::Shared MProcess::Create(const std::string& typeName, uint64_t processId,
                                  ProcessPriority::Enum priority, const ControllerShared& controller,
                                  bool managed, uint64_t threadCount)
{
    // The cast also yields null for an object that is no process, so a wrong name leaves before a
    // controller is attached or a thread is started.
    auto process = std::dynamic_pointer_cast<MProcess>(MObjectFactory::Singleton()->createObject(typeName));
    if (!process)
        return nullptr;
    process->setProcessIdValue(processId);
    process->setProcessPriorityValue(priority);
    process->setIsManagedValue(managed);
    process->setProgressIndicator(MProgressIndicator::Create());
    // Stored before attach, which refuses a process that already has a different controller. The
    // wake inside setController finds no process thread yet and does nothing.
    process->setController(controller);
    if (controller)
        (void)controller->attach(process);
    // Files itself as the process's thread before any of its threads runs, so that a terminate handled
    // at once still finds it there to clear.
    MProcessThread::Create(process, threadCount);
    return process;
}

MProcess::Shared MProcess::CreateLiveProcess(const std::string& typeName, uint64_t processId,
                                             const ControllerShared& controller, uint64_t threadCount)
{
    return Create(typeName, processId, ProcessPriority::Realtime, controller, false, threadCount);
}

MProcess::Shared MProcess::CreateManagedProcess(const std::string& typeName, uint64_t processId,
                                                ProcessPriority::Enum priority,
                                                const ControllerShared& controller, uint64_t threadCount)
{
    return Create(typeName, processId, priority, controller, true, threadCount);
}

uint64_t MProcess::maxThreads()
{
    return static_cast<uint64_t>(NCore::MemoryInfo::GetProcessorCount());
}

MProcess::TaskShared MProcess::createTask(const std::shared_ptr<MRunnable>& runnable,
                                          const std::shared_ptr<MTaskController>& controller,
                                          const std::shared_ptr<MContext>& context, std::string name)
{
    // Only builds the task, with this process as its owner argument; nothing is queued here. What
    // runs next is decided by the subclass's nextTask.
    return MTask::Create(runnable, controller, context, This(), name);
}

bool MProcess::terminateProcess(int boundMilliseconds, NCore::MessageLog* log)
{
    // Fixed before anything is posted, so that the time spent on posting counts against the bound
    // too.
    const auto deadline = MWorkerThread::deadlineAfter(boundMilliseconds);
    if (auto thread = getProcessThread()) {
        if (thread->isRunning()) {
            // Only posts the code. The ProcessThread member is cleared later, in terminated(),
            // after the controller has been told.
            if (auto controller = getController())
                controller->terminate();
        } else {
            // Its own thread could not be made: nobody else tells the workers to end or clears the member.
            (void)thread->terminateProcessors();
            setProcessThread(nullptr);
        }
    }
    // A copy of the list, so m_threadsLock is not held during the join and addThread can still
    // file a thread meanwhile. A thread filed after this copy is not waited for by this call.
    const auto threads = getThreads();
    // A thread of this process would wait for itself in the join. True here means that the end was
    // posted, not that the threads have ended.
    for (const auto& thread : threads)
        if (thread->isCallingThread())
            return true;
    return MWorkerThread::joinAll(threads, deadline, boundMilliseconds, log);
}

bool MProcess::terminateAllProcesses(NCore::MessageLog* log)
{
    return terminateAllProcesses(TerminateBoundMilliseconds, log);
}

bool MProcess::terminateAllProcesses(int boundMilliseconds, NCore::MessageLog* log)
{
    // One deadline is shared by all the waits: with a bound of 60000, if the first process takes
    // 20000 ms to end, the next gets about 40000 and not a fresh 60000.
    const auto deadline = MWorkerThread::deadlineAfter(boundMilliseconds);
    // Every end is posted and waited for within the one bound; the threads that outlive it are reported
    // once, by the last wait, which also finds the threads of processes that are gone.
    for (const auto& thread : MProcessThread::takeAll())
        if (auto process = thread->getProcess())
            (void)process->terminateProcess(MWorkerThread::millisecondsUntil(deadline), nullptr);
    (void)MProcessManager::terminatePool(MWorkerThread::millisecondsUntil(deadline));
    return MWorkerThread::joinEvery(deadline, boundMilliseconds, log);
}

void MProcess::addThread(const MWorkerThread::HandleShared& thread)
{
    if (!thread)
        return;
    std::lock_guard<std::mutex> lock(m_threadsLock);
    // Handles are not removed again when their threads end, so a second terminateProcess passes
    // the same ones to joinAll.
    m_threads.push_back(thread);
}

std::vector<MWorkerThread::HandleShared> MProcess::getThreads() const
{
    std::lock_guard<std::mutex> lock(m_threadsLock);
    return m_threads;
}

void MProcess::wakeProcessThread() const
{
    // The local pointer keeps the thread object alive during the call, even if terminated() clears
    // the slot at the same moment. An empty slot makes this a no-op.
    if (auto thread = getProcessThread())
        thread->wake();
}

void MProcess::setProcessId(const std::shared_ptr<MIndex>& value)
{
    storeField("ProcessId", getPrivateMProcess()->ProcessId, value);
}

void MProcess::setProcessPriority(const std::shared_ptr<MProcessPriority>& value)
{
    storeField("ProcessPriority", getPrivateMProcess()->ProcessPriority, value);
}

void MProcess::setIsManaged(const std::shared_ptr<MBoolean>& value)
{
    storeField("IsManaged", getPrivateMProcess()->IsManaged, value);
}

void MProcess::setController(const ControllerShared& value)
{
    storeField("Controller", getPrivateMProcess()->Controller, value);
    // Without a controller the thread ends; with another it takes that one's codes.
    wakeProcessThread();
}

void MProcess::setProcessThread(const std::shared_ptr<MProcessThread>& value)
{
    storeField("ProcessThread", getPrivateMProcess()->ProcessThread, value);
}

void MProcess::setProgressIndicator(const std::shared_ptr<MProgressIndicator>& value)
{
    storeField("ProgressIndicator", getPrivateMProcess()->ProgressIndicator, value);
}

void MProcess::setContext(const std::shared_ptr<MContext>& value)
{
    // Context is held weakly: the process does not keep it alive, and getContext returns null once
    // its last owner lets go.
    MFieldStore::reference(*this, "Context", getPrivateMProcess()->Context, value);
}

// The input and the output are handed from one thread to another: the process neither owns them nor
// tells of them, since taking or letting go of an object walks its holders, which a worker may be changing.
void MProcess::setInputObject(const MObject::Shared& value)
{
    getPrivateMProcess()->InputObject.store(value);
}

void MProcess::setOutputObject(const MObject::Shared& value)
{
    getPrivateMProcess()->OutputObject.store(value);
}

void MProcess::notifyChange(const MObject::Shared& source, const MObject::Shared& container,
                            const std::string& key, const MObject::Shared& item)
{
    // When a subclass returns false from passesChanges, the change is dropped, not deferred. The
    // life-cycle hooks are unaffected, because they call the controller directly.
    if (passesChanges())
        MCompound::notifyChange(source, container, key, item);
}

void MProcess::notifyInsert(const MObject::Shared& source, const MObject::Shared& container,
                            uint64_t position, const std::string& key, const MObject::Shared& item)
{
    if (passesChanges())
        MCompound::notifyInsert(source, container, position, key, item);
}

void MProcess::notifyRemove(const MObject::Shared& source, const MObject::Shared& container,
                            const std::string& key, const MObject::Shared& item)
{
    if (passesChanges())
        MCompound::notifyRemove(source, container, key, item);
}

uint64_t MProcess::getProcessIdValue() const
{
    auto value = getProcessId();
    // An unset id reads as 0, so callers cannot tell it from a stored 0. In the same way an unset
    // priority reads as Low and an unset managed flag as false.
    return value ? value->getValue() : 0;
}

ProcessPriority::Enum MProcess::getProcessPriorityValue() const
{
    auto value = getProcessPriority();
    return value ? value->getValue() : ProcessPriority::Low;
}

bool MProcess::getIsManagedValue() const
{
    auto value = getIsManaged();
    return value && value->getValue();
}

void MProcess::setProcessIdValue(uint64_t value)
{
    // Stores a new object instead of changing the old one, so whoever still holds the previous
    // MIndex keeps the previous number.
    setProcessId(MIndex::Create(value));
}

void MProcess::setProcessPriorityValue(ProcessPriority::Enum value)
{
    setProcessPriority(MProcessPriority::Create(value));
}

void MProcess::setIsManagedValue(bool value)
{
    setIsManaged(MBoolean::Create(value));
}

void MProcess::initialized()
{
    // The life-cycle hooks load the controller once and use that copy, since another thread may
    // replace it between the test and the call. A subclass that overrides one must call the base
    // version, or the controller neither records the state nor runs its own hook.
    if (auto controller = getController())
        controller->processInitialized();
}

void MProcess::completed()
{
    if (auto controller = getController())
        controller->processCompleted();
}

void MProcess::aborted()
{
    if (auto controller = getController())
        controller->processAborted();
}

void MProcess::terminated()
{
    // The controller is told first, so its hook can still reach the process thread through the
    // process. Once the slot is cleared, later wakes do nothing.
    if (auto controller = getController())
        controller->processTerminated();
    setProcessThread(nullptr);
}

void MProcess::paused()
{
    if (auto controller = getController())
        controller->processPaused();
}

void MProcess::started()
{
    if (auto controller = getController())
        controller->processStarted();
}

void MProcess::error()
{
    if (auto controller = getController())
        controller->processError();
}

void MProcess::warning()
{
    if (auto controller = getController())
        controller->processWarning();
}

} // namespace NProcess
