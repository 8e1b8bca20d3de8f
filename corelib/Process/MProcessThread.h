#pragma once

#include "Process/MTaskProcessor.h"
#include "Process/MWakeSignal.h"
#include "Process/MWorkerThread.h"
#include "Reflection/MCompound.h"
#include "Reflection/MSize.h"

#include <vector>

namespace NProcess {

class MProcess;
class MProcessController;

// The supervising thread of one process. It takes the pending code of the process controller, turns it
// into requests to the task processors, waits for each acknowledgement and sends the process its
// notifications; with nothing pending it completes the process once every processor has run out of work.
// It runs no task itself and holds no lock while it waits or while a hook runs.
//
// Between codes it sleeps until it is woken: by a code posted to the controller, a processor that ran out
// of work, a change of the process's controller, the end of the process, or, while a managed process waits
// for processors, the pool's getting some back.
//
// A pass that finds work still running is no error, and a process without processors completes once per
// start. A processor that did not acknowledge a pause, abort or terminate is not reset: its mailbox keeps
// the code, which it carries out once its task has ended. A step that throws counts as a failed one: the
// thread goes on, and the step still resets its processors and gives them back as if its hooks had returned.
class MProcessThread : public NReflection::MCompound
{
    ZAVREK_CLASS(MProcessThread, NReflection::MCompound, ZAVREK_NO_FIELDS, std::weak_ptr<MProcess> Process;
                 std::shared_ptr<MTaskProcessorVector> Processors;
                 std::shared_ptr<NReflection::MSize> MaxProcessors;)

public:
    // The acknowledgement time-out per processor, in milliseconds.
    static constexpr int AcknowledgeTimeout = 1000;

    // Makes the processors of a live process, files the object as the process's thread and starts the
    // processors' threads and then its own.
    static Shared Create(const std::shared_ptr<MProcess>& process, uint64_t count);

    std::shared_ptr<MProcess> getProcess() const { return getPrivateMProcessThread()->Process.lock(); }
    void setProcess(const std::shared_ptr<MProcess>& process);
    std::shared_ptr<MTaskProcessorVector> getProcessors() const
    {
        return getPrivateMProcessThread()->Processors;
    }
    void setProcessors(const std::shared_ptr<MTaskProcessorVector>& processors);
    std::shared_ptr<NReflection::MSize> getMaxProcessors() const
    {
        return getPrivateMProcessThread()->MaxProcessors;
    }
    void setMaxProcessors(const std::shared_ptr<NReflection::MSize>& value);
    uint64_t getMaxProcessorsValue() const;

    bool startThread();
    // Any thread: makes the thread look at its process again.
    void wake() { m_wake.raise(); }
    bool isRunning() const { return m_thread.isRunning(); }
    MWorkerThread::HandleShared getThreadHandle() const { return m_thread.handle(); }
    // Every process thread started and still alive, once: shutdown ends their processes.
    static std::vector<Shared> takeAll();

    bool dispatchControl(TaskControl::Enum code);
    bool startProcessors();
    bool pauseProcessors();
    bool abortProcessors();
    bool terminateProcessors();
    bool checkCompletion();
    bool waitProcessors(TaskControl::Enum code, int timeout);
    TaskStatus::Enum getProcessorStatus() const;
    bool acquireProcessors();
    bool createProcessors(uint64_t count);
    bool startProcessorThreads();
    bool hasProcessors() const;
    std::shared_ptr<MProcessController> getProcessController() const;

protected:
    void destroy() override;

private:
    static void run(const Shared& self);
    void dispatchGuarded(TaskControl::Enum code);
    // What a step threw counts as its failure: the process is told of an error.
    void reportThrow();
    bool stopProcessors(TaskControl::Enum code);
    // Resets the processors that carried out the code (all of them when the code is None) and gives a
    // managed process's reset processors back to the pool.
    void releaseProcessors(TaskControl::Enum acknowledged);

    MWorkerThread m_thread;
    MWakeSignal m_wake;
    // Only the process thread reads and writes these.
    bool m_awaitingCompletion = false;
    // A start is pending again because the pool had no processor to lend: the thread sleeps until woken.
    bool m_awaitingProcessors = false;
    // The processors of a live process are its own; a managed process's belong to the pool.
    bool m_ownsProcessors = false;
};

} // namespace NProcess
