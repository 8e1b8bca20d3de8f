#pragma once

#include "Process/MWorkerThread.h"
#include "Process/TaskControl.h"
#include "Reflection/MCompound.h"
#include "Reflection/MVector.h"

#include <atomic>
#include <condition_variable>
#include <mutex>

namespace NProcess {

class MProcess;
class MTask;
class MTaskController;

// One worker thread of a process. It asks its process for the next task, runs it to its end on its own
// thread through the task's controller, and asks again until the process has none left. The process
// thread steers it through a one-slot mailbox and waits for the acknowledgement. Between runs the worker
// sleeps until a code arrives in its mailbox; when it runs out of tasks it wakes its process thread.
//
// The processor lock guards the record; it is never held while a task runs nor while the process hands
// out a task, so no hook and no progress monitor ever runs under it. An abort or terminate in the mailbox
// is never replaced by a start or a pause, and a terminate survives a reset, so a worker busy with a long
// task still ends once the task has. Nothing a task or a hook throws ends the worker: the task's
// controller makes it the task's error, and what escapes after the run still ends the task as run.
class MTaskProcessor : public NReflection::MCompound
{
    ZAVREK_CLASS(MTaskProcessor, NReflection::MCompound, ZAVREK_NO_FIELDS, std::weak_ptr<MProcess> Process;
                 std::shared_ptr<MTask> Task; TaskControl::Enum ControlAck = TaskControl::None;
                 TaskControl::Enum Control = TaskControl::None; TaskStatus::Enum Status = TaskStatus::None;
                 bool IsProcessing = false;)

public:
    bool initialize() override;
    bool attach(const std::shared_ptr<MProcess>& process);
    void reset();
    bool tryReserve() { return !m_reserved.exchange(true, std::memory_order_acq_rel); }
    bool unreserve()
    {
        m_reserved.store(false, std::memory_order_release);
        return true;
    }

    std::shared_ptr<MProcess> getProcess() const;
    void setProcess(const std::shared_ptr<MProcess>& process);

    // False when no thread could be made.
    bool startThread();
    bool isThreadRunning() const { return m_thread.isRunning(); }
    bool joinThread(int boundMilliseconds) { return m_thread.join(boundMilliseconds); }
    MWorkerThread::HandleShared getThreadHandle() const { return m_thread.handle(); }

    // A code that reaches the mailbox voids the acknowledgement of the one before (a start to an idle
    // processor also its completed status), so that waiters see only the answer to this code.
    bool postStart();
    bool postPause();
    bool postAbort();
    bool postTerminate();
    // Waits until the processor has acknowledged the code; false once the timeout in milliseconds has passed
    // first, 0 or less waits without limit.
    bool waitControlAck(TaskControl::Enum code, int timeout);
    TaskStatus::Enum getStatus() const;
    TaskControl::Enum getControlAck() const;
    TaskControl::Enum getControl() const;
    bool getIsProcessing() const;
    std::shared_ptr<MTask> getTask() const;

protected:
    void destroy() override;

private:
    static void run(const Shared& self);
    TaskControl::Enum fetchControl();
    void dispatch(TaskControl::Enum code);
    void runStep();
    void runTask(const std::shared_ptr<MTask>& task, const std::shared_ptr<MTaskController>& controller);
    std::shared_ptr<MTask> nextTask();
    // With the lock held.
    void postToMailbox(TaskControl::Enum code);
    // Until a code is in the mailbox, unless the processor is busy taking tasks.
    void waitForWork();
    // Until the run of a task that another thread executes has ended.
    static void waitForRunEnd(const std::shared_ptr<MTaskController>& controller);
    // Whether the task taken last was still executing elsewhere: then the code went to the mailbox and the
    // run has ended since.
    bool lastTaskExecutes(TaskControl::Enum code);

    std::atomic<bool> m_reserved{false};
    mutable std::mutex m_lock;
    // How many starts were posted, under the lock: a busy worker that found the queue empty looks again when
    // a start came while it looked, since tasks added then were behind that start.
    uint64_t m_starts = 0;
    // Notified under the lock after every change of the mailbox and of the acknowledgement.
    std::condition_variable m_changed;
    MWorkerThread m_thread;
};

using MTaskProcessorVectorBase = NReflection::MVector<MTaskProcessor>;

class MTaskProcessorVector : public MTaskProcessorVectorBase
{
    ZAVREK_CLASS(MTaskProcessorVector, MTaskProcessorVectorBase, ZAVREK_NO_FIELDS)
};

} // namespace NProcess
