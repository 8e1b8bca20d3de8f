#pragma once

#include "Process/MAtomicSlot.h"
#include "Process/MProcessPriority.h"
#include "Process/MProgressIndicator.h"
#include "Process/MWorkerThread.h"
#include "Reflection/MBoolean.h"
#include "Reflection/MCompound.h"
#include "Reflection/MIndex.h"

#include <mutex>
#include <string>
#include <vector>

namespace NCore {
class MessageLog;
}

namespace NReflection {
class MContext;
}

namespace NProcess {

class MTask;
class MTaskController;
class MRunnable;
class MProcessController;
class MProcessThread;

// The unit of background work: it hands out tasks one at a time to its task processors, each running on a
// worker thread of its own, and reports its life cycle to its controller. Its process thread supervises it
// on a thread of its own. Subclasses decide which task comes next; they guard their task bookkeeping with
// the process's mutex, which is taken after a processor's lock and never held while a hook runs.
//
// The process thread clears ProcessThread while another thread reads it, the workers read Controller, and
// the input and output objects pass between the thread that asks for a run, the process thread and the
// workers: all are atomic slots. Besides, the process keeps the threads started for it, so that ending it
// still waits for a worker that is busy after its process thread has gone.
class MProcess : public NReflection::MCompound
{
    ZAVREK_CLASS(MProcess, NReflection::MCompound, ZAVREK_NO_FIELDS,
                 std::shared_ptr<NReflection::MIndex> ProcessId;
                 std::shared_ptr<MProcessPriority> ProcessPriority;
                 std::shared_ptr<NReflection::MBoolean> IsManaged; MAtomicSlot<MProcessController> Controller;
                 MAtomicSlot<MProcessThread> ProcessThread;
                 std::shared_ptr<MProgressIndicator> ProgressIndicator;
                 std::weak_ptr<NReflection::MContext> Context; MAtomicSlot<NReflection::MObject> InputObject;
                 MAtomicSlot<NReflection::MObject> OutputObject;)
    ZAVREK_ATOMIC_FIELD_STORE

public:
    using TaskShared = std::shared_ptr<MTask>;
    using ControllerShared = std::shared_ptr<MProcessController>;

    // How long terminateProcess waits for the threads of a process to end before it gives up on them.
    static constexpr int TerminateBoundMilliseconds = 60000;

    // Wakes the process thread, which finds the process gone and ends.
    ~MProcess() override;

    bool initialize() override;

    // Made by type name; empty, and no thread started, when the name names no process class.
    static Shared CreateLiveProcess(const std::string& typeName, uint64_t processId,
                                    const ControllerShared& controller, uint64_t threadCount);
    static Shared CreateManagedProcess(const std::string& typeName, uint64_t processId,
                                       ProcessPriority::Enum priority, const ControllerShared& controller,
                                       uint64_t threadCount);
    // The processor count of the machine, at least 1.
    static uint64_t maxThreads();

    TaskShared createTask(const std::shared_ptr<MRunnable>& runnable,
                          const std::shared_ptr<MTaskController>& controller,
                          const std::shared_ptr<NReflection::MContext>& context, std::string name);
    // Ends the process: posts terminate and returns once every thread started for it (its process thread
    // and its own workers, also one still busy after the process thread has gone) has ended and is joined.
    // False when a thread still runs at the bound (a task that never polls its controller keeps its
    // worker); each such thread is reported to the log. Called on a thread of the process (from a hook), it
    // posts the end and returns, since those threads cannot wait for one another.
    bool terminateProcess(int boundMilliseconds = TerminateBoundMilliseconds,
                          NCore::MessageLog* log = nullptr);
    // Ends every live process and waits, within one bound, for every thread any process ever started, for
    // the application's shutdown before singletons go. Threads still running at the bound are reported.
    static bool terminateAllProcesses(NCore::MessageLog* log = nullptr);
    static bool terminateAllProcesses(int boundMilliseconds, NCore::MessageLog* log);

    // The threads started for the process; the process thread files them as it starts them.
    void addThread(const MWorkerThread::HandleShared& thread);
    std::vector<MWorkerThread::HandleShared> getThreads() const;
    // Any thread: the process thread looks at the process again (its controller's code, its processors).
    void wakeProcessThread() const;

    std::shared_ptr<NReflection::MIndex> getProcessId() const { return getPrivateMProcess()->ProcessId; }
    std::shared_ptr<MProcessPriority> getProcessPriority() const
    {
        return getPrivateMProcess()->ProcessPriority;
    }
    std::shared_ptr<NReflection::MBoolean> getIsManaged() const { return getPrivateMProcess()->IsManaged; }
    ControllerShared getController() const { return getPrivateMProcess()->Controller.load(); }
    std::shared_ptr<MProcessThread> getProcessThread() const
    {
        return getPrivateMProcess()->ProcessThread.load();
    }
    std::shared_ptr<MProgressIndicator> getProgressIndicator() const
    {
        return getPrivateMProcess()->ProgressIndicator;
    }
    std::shared_ptr<NReflection::MContext> getContext() const { return getPrivateMProcess()->Context.lock(); }
    NReflection::MObject::Shared getInputObject() const { return getPrivateMProcess()->InputObject.load(); }
    NReflection::MObject::Shared getOutputObject() const { return getPrivateMProcess()->OutputObject.load(); }

    void setProcessId(const std::shared_ptr<NReflection::MIndex>& value);
    void setProcessPriority(const std::shared_ptr<MProcessPriority>& value);
    void setIsManaged(const std::shared_ptr<NReflection::MBoolean>& value);
    void setController(const ControllerShared& value);
    void setProcessThread(const std::shared_ptr<MProcessThread>& value);
    void setProgressIndicator(const std::shared_ptr<MProgressIndicator>& value);
    void setContext(const std::shared_ptr<NReflection::MContext>& value);
    // A process whose workers must not read what the caller goes on changing stores a snapshot instead.
    virtual void setInputObject(const NReflection::MObject::Shared& value);
    void setOutputObject(const NReflection::MObject::Shared& value);

    uint64_t getProcessIdValue() const;
    ProcessPriority::Enum getProcessPriorityValue() const;
    bool getIsManagedValue() const;
    void setProcessIdValue(uint64_t value);
    void setProcessPriorityValue(ProcessPriority::Enum value);
    void setIsManagedValue(bool value);

    // The lock subclasses take around their task bookkeeping.
    std::mutex& getMutex() const { return m_mutex; }

    virtual TaskShared nextTask() { return nullptr; }
    virtual bool hasTask() { return false; }
    virtual bool preprocess() { return true; }
    virtual bool postprocess() { return true; }
    virtual void initialized();
    virtual void completed();
    virtual void aborted();
    virtual void terminated();
    virtual void paused();
    virtual void started();
    virtual void taskCompleted(const TaskShared&) {}
    virtual void taskAborted(const TaskShared&) {}
    virtual void taskTerminated(const TaskShared&) {}
    virtual void taskPaused(const TaskShared&) {}
    virtual void taskStarted(const TaskShared&) {}
    virtual void error();
    virtual void warning();

    // A change of the process, or one that reaches it from what it owns, goes on to its observers and owner
    // only while passesChanges: passing one on writes the process's own state, which a process that several
    // threads change at once must not do.
    void notifyChange(const MObject::Shared& source, const MObject::Shared& container, const std::string& key,
                      const MObject::Shared& item) override;
    void notifyInsert(const MObject::Shared& source, const MObject::Shared& container, uint64_t position,
                      const std::string& key, const MObject::Shared& item) override;
    void notifyRemove(const MObject::Shared& source, const MObject::Shared& container, const std::string& key,
                      const MObject::Shared& item) override;

protected:
    static Shared Create(const std::string& typeName, uint64_t processId, ProcessPriority::Enum priority,
                         const ControllerShared& controller, bool managed, uint64_t threadCount);
    virtual bool passesChanges() const { return true; }

private:
    mutable std::mutex m_mutex;
    // Guards m_threads alone, so that it is taken under no other lock.
    mutable std::mutex m_threadsLock;
    std::vector<MWorkerThread::HandleShared> m_threads;
};

} // namespace NProcess
