#pragma once

#include "Process/MAtomicSlot.h"
#include "Process/MWakeSignal.h"
#include "Process/TaskControl.h"
#include "Reflection/MCompound.h"

namespace NProcess {

class MTask;
class MProcessController;

#define MTaskController_FIELDS(F, C) F(C, WEAK, Task, MTask)

// Steers one task and reports on it. Whoever wants the task to start, pause, stop or end posts a code;
// the running code polls it with interrupt and stops when told to abort or terminate; observers learn what
// happened through the ten notifications, which call the controller's own hooks and the process
// controller of the task's process. Nothing here blocks or waits: the codes and the executing flag are
// atomic, since the processor, the process thread and the runner read them from different threads, and
// every change of the status or of the executing flag raises the state signal for those who wait for it.
//
// An abort or a terminate stays pending until fetched: a start or a pause posted meanwhile (a worker
// starts its task right after it took it) never replaces it, and nothing replaces a terminate.
class MTaskController : public NReflection::MCompound
{
    ZAVREK_CLASS(MTaskController, NReflection::MCompound, MTaskController_FIELDS,
                 MAtomicValue<int32_t> Status;
                 MAtomicValue<int32_t> ControlAck; MAtomicValue<int32_t> Control;
                 MAtomicValue<bool> IsExecuting; MAtomicValue<uint64_t> Interruptions;
                 std::vector<std::string> StatusTexts; std::vector<std::string> ControlAckTexts;
                 std::vector<std::string> ControlTexts;)

public:
    using TaskShared = std::shared_ptr<MTask>;

    // Without a live task it resets the codes and answers false.
    bool initialize() override;
    bool validate();
    bool isActive();
    bool execute();
    // The poll running code calls: true tells it to stop at once.
    bool interrupt();
    // How often interrupt answered true. The code it fetched is gone then: whoever must know whether a
    // piece of the run was told to stop while it ran compares this count before and after it.
    uint64_t getInterruptionCount() const { return getPrivateMTaskController()->Interruptions.load(); }
    virtual TaskControl fetchControl();

    bool start();
    bool pause();
    bool abort();
    bool terminate();
    void reset();

    std::shared_ptr<MProcessController> getProcessController() const;

    // Copies: the codes change under the reader's feet on other threads.
    TaskStatus getStatus() const;
    TaskControl getControl() const;
    TaskControl getControlAck() const;
    // The texts are written only when either side has any, so a code-only store made on the process
    // thread never writes the lists that other threads copy.
    void setStatus(const TaskStatus& status);
    void setControl(const TaskControl& control);
    bool getIsExecuting() const { return getPrivateMTaskController()->IsExecuting.load(); }
    void setIsExecuting(bool on);
    // Raised after every change of the status and of the executing flag.
    MWakeSignal& getStateSignal() const { return m_stateSignal; }

    void initialized();
    void validated();
    void aborted();
    void terminated();
    void paused();
    void started();
    void completed();
    void error();
    void warning();

protected:
    virtual void onInitialized() {}
    virtual void onValidated() {}
    virtual void onAborted() {}
    virtual void onTerminated() {}
    virtual void onPaused() {}
    virtual void onStarted() {}
    virtual void onCompleted() {}
    virtual void onError() {}
    virtual void onWarning() {}
    virtual void onConfirmation() {}

private:
    // Posts the code unless a code that outranks it is pending.
    void post(TaskControl::Enum code);
    // Several runners may poll one controller (the steps of a frame share it).
    void countInterruption();
    bool isProcessBound() const;
    void storeStatus(TaskStatus::Enum code);

    // Not part of the record: a copy has waiters of its own.
    mutable MWakeSignal m_stateSignal;
};

} // namespace NProcess
