#pragma once

#include "Command/CProcess.h"
#include "Process/MProcessController.h"
#include "Reflection/MInteger.h"

#include <atomic>
#include <mutex>

namespace NModel {
class MCompositionFrame;
class MDocumentComposition;
class MModel;
class MModelContext;
} // namespace NModel

namespace NProcess {

class CProcessComposition;
class MProcessComposition;

// How a run of a composition process ended.
enum class CompositionRunEnd { Completed, Aborted, Terminated };

#define MProcessCompositionController_MEMBERS(F, C) F(C, WEAK, Command, CProcessComposition)

// The controller of a composition command's process: it tells the command when the process has completed,
// aborted or terminated. The hooks run on the process thread.
class MProcessCompositionController : public MProcessController
{
    ZAVREK_CLASS(MProcessCompositionController, MProcessController, ZAVREK_NO_FIELDS,
                 MProcessCompositionController_MEMBERS(ZAVREK_PRIVATE_MEMBER, MProcessCompositionController))

public:
    MProcessCompositionController_MEMBERS(ZAVREK_FIELD_DECL, MProcessCompositionController)

        static Shared Create(const std::shared_ptr<CProcessComposition>& command);

    // A run is under way from the moment the command posts its start until the process thread tells of its
    // end. The start is posted, not carried out at once, so the process's own status cannot tell this.
    void beginRun() { m_running.store(true); }
    bool isRunning() const { return m_running.load(); }

protected:
    void onProcessCompleted() override;
    void onProcessAborted() override;
    void onProcessTerminated() override;

private:
    void endRun(CompositionRunEnd end);

    std::atomic<bool> m_running{false};
};

// The command that composes a range of frames of the composition it targets in the background: it owns a
// composition process (process id 8000, "Threads" workers), hands it a snapshot of the composition and the
// range, starts it and returns. The run's outcome arrives later: progress through the task's progress
// indicator, failed frames as the task's errors or warnings and the frames' own warnings when the run has
// ended, then doCompleted on the process thread, and only then the end of the progress.
//
// Abstract: concrete commands (the image sequence export) put their own composition operations into the
// process and choose the range. Runs on the thread that executes commands.
class CProcessComposition : public NCommand::CProcess
{
    ZAVREK_CLASS(CProcessComposition, NCommand::CProcess, ZAVREK_NO_FIELDS,
                 std::shared_ptr<NReflection::MInteger> Threads;
                 std::shared_ptr<MProcessComposition> Process; std::weak_ptr<MTask> RunTask;
                 // Held by every command that shares the process: the last of them to go ends it.
                 std::shared_ptr<const bool> ProcessHolders;)

public:
    ~CProcessComposition() override;

    bool initialize() override;

    std::shared_ptr<NReflection::MInteger> getThreads() const
    {
        return getPrivateCProcessComposition()->Threads;
    }
    bool setThreads(const std::shared_ptr<NReflection::MInteger>& threads);
    int getThreadsValue() const;
    void setThreadsValue(int threads);
    // "Threads" held to 1 ... the processor count: a negative or zero setting runs one worker.
    uint64_t getWorkerCount() const;

    // The process, made on first use; none when it could not be made.
    std::shared_ptr<MProcessComposition> getProcess();

    // Makes the process for the current "Threads", keeping one made for the same number, and one whose run
    // is under way: that run is not cut short for the next.
    virtual void initializeProcess();
    // Starts frames first to last (1-based, inclusive; clamped to the composition); with first or last
    // below 1, every frame of the composition. False, with a message, when there is no process, when a
    // run of the process is under way or when the composition has no frame; false without one when there
    // is no target composition.
    virtual bool doExecuteRange(const TaskShared& task, int first, int last);
    // True from the start of a run until its end has been told, for every command that shares the
    // process. A subclass asks it before it changes the operations of the process.
    bool isProcessing() const;
    // Told on the process thread when a run has completed, aborted or terminated; the run is no longer
    // under way, so the next may start.
    virtual bool doCompleted() { return true; }

    // How the last run ended: told before doCompleted, so that the hook knows whether every frame of the
    // run was composed.
    using RunEnd = CompositionRunEnd;
    RunEnd getLastRunEnd() const { return m_lastRunEnd.load(); }

    // The controller's first step at the end of a run, while the run still counts as under way: the failed
    // frames and the frames' warnings reach the run's task, which a next run would replace.
    void processEnded(RunEnd end);

protected:
    void destroy() override;
    bool doIsActive(const TaskShared& task) override;
    bool doValidate(const TaskShared& task) override;
    bool doExecute(const TaskShared& task) override;

    std::shared_ptr<NModel::MModel> getModel() const;
    std::shared_ptr<NModel::MModelContext> getContext() const;
    std::shared_ptr<NModel::MDocumentComposition> getSelectedComposition() const;
    std::shared_ptr<NModel::MCompositionFrame> getSelectedCompositionFrame() const;

private:
    void endProcess();

    // The task of the run under way, set on the thread that executes commands and read on the process
    // thread at the end of the run.
    std::mutex m_runLock;
    std::atomic<RunEnd> m_lastRunEnd{RunEnd::Completed};
};

} // namespace NProcess
