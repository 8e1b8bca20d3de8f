#pragma once

#include "Process/MAtomicSlot.h"
#include "Process/TaskControl.h"
#include "Reflection/MCompound.h"

namespace NProcess {

class MProcess;
class MTask;

#define MProcessController_FIELDS(F, C) F(C, WEAK, Process, MProcess)

// The control and notification hub of one process. Any thread posts a code, which wakes the process thread;
// that thread fetches the pending code, carries it out and acknowledges it. The process and the task
// controllers of its tasks report every event here, and each reaches an empty virtual hook that user
// interface controllers override. Hooks run on the reporting thread (the process thread or a worker), never
// under a lock of the engine; a controller that updates a user interface hands the event over itself.
//
// The slot holds one code; a newer code replaces an older one not yet fetched, except that nothing
// replaces a pending terminate. Posting, fetching and retrying are single atomic steps.
class MProcessController : public NReflection::MCompound
{
    ZAVREK_CLASS(MProcessController, NReflection::MCompound, MProcessController_FIELDS,
                 MAtomicValue<int32_t> Status;
                 MAtomicValue<int32_t> ControlAck; MAtomicValue<int32_t> Control;
                 MAtomicValue<int32_t> LastFetchedControl; std::vector<std::string> StatusTexts;
                 std::vector<std::string> ControlAckTexts; std::vector<std::string> ControlTexts;
                 std::vector<std::string> LastFetchedTexts;)

public:
    using TaskShared = std::shared_ptr<MTask>;
    using ProcessShared = std::shared_ptr<MProcess>;

    ~MProcessController() override;

    static Shared Create(const ProcessShared& process);

    // False without a process, and when the process's own initialization fails.
    bool initialize() override;

    bool start();
    bool restart();
    bool pause();
    bool abort();
    bool terminate();
    TaskControl::Enum fetchControl();
    // Makes the code fetched last pending again, unless a code was posted since, which stands (true when that
    // is a terminate). It wakes nobody: the process thread takes the code again when something it waits for
    // comes.
    bool retry();

    TaskStatus getStatus() const;
    TaskControl getControl() const;
    TaskControl getControlAck() const;
    TaskControl getLastFetchedControl() const;
    // The texts are written only when either side has any, so a code-only store made on the process
    // thread never writes the lists that other threads copy.
    void setStatus(const TaskStatus& status);

    bool attach(const ProcessShared& process);
    bool detach();

    void taskInitialized(const TaskShared& task);
    void taskValidated(const TaskShared& task);
    void taskCompleted(const TaskShared& task);
    void taskAborted(const TaskShared& task);
    void taskTerminated(const TaskShared& task);
    void taskPaused(const TaskShared& task);
    void taskStarted(const TaskShared& task);
    void taskError(const TaskShared& task);
    void taskWarning(const TaskShared& task);
    void taskConfirmation(const TaskShared& task);

    void onItemSet(const std::string& key, const NReflection::MObject::Shared& oldItem,
                   const NReflection::MObject::Shared& newItem) override;

protected:
    void destroy() override;

    virtual void onTaskInitialized(const TaskShared&) {}
    virtual void onTaskValidated(const TaskShared&) {}
    virtual void onTaskCompleted(const TaskShared&) {}
    virtual void onTaskAborted(const TaskShared&) {}
    virtual void onTaskTerminated(const TaskShared&) {}
    virtual void onTaskPaused(const TaskShared&) {}
    virtual void onTaskStarted(const TaskShared&) {}
    virtual void onTaskError(const TaskShared&) {}
    virtual void onTaskWarning(const TaskShared&) {}
    virtual void onTaskConfirmation(const TaskShared&) {}
    virtual void onProcessInitialized() {}
    virtual void onProcessCompleted() {}
    virtual void onProcessAborted() {}
    virtual void onProcessTerminated() {}
    virtual void onProcessPaused() {}
    virtual void onProcessStarted() {}
    virtual void onProcessError() {}
    virtual void onProcessWarning() {}
    virtual void onProcessConfirmation() {}

private:
    friend class MProcess;
    void processInitialized();
    void processCompleted();
    void processAborted();
    void processTerminated();
    void processPaused();
    void processStarted();
    void processError();
    void processWarning();
    void processConfirmation();

    // Stores the code unless a terminate is pending, and wakes the process thread.
    void post(TaskControl::Enum code);
    void wakeProcessThread() const;
};

} // namespace NProcess
