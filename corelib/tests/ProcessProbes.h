#pragma once

// Reflected test classes of the task engine, shared by the core tests and the threaded tests.

#include "Process/MOperation.h"
#include "Process/MParameter.h"
#include "Process/MProcessController.h"
#include "Process/MProgressMonitor.h"
#include "Process/MTask.h"
#include "Process/MTaskController.h"
#include "Reflection/MDouble.h"

#include <atomic>
#include <chrono>
#include <functional>
#include <string>
#include <thread>

namespace ProcessProbes {

using namespace NProcess;
using NReflection::MDouble;

#define ProbeParameter_FIELDS(F, C) F(C, ATOMIC, Default, MDouble)

// A parameter with a double default, as the typed parameters hold theirs.
class ProbeParameter : public MParameter
{
    ZAVREK_CLASS(ProbeParameter, MParameter, ProbeParameter_FIELDS)

public:
    double getValue() const;
    void setValue(double value) { setDataObject(MDouble::Create(value)); }
};

#define ProbeOperation_FIELDS(F, C)                                                                          \
    F(C, OBJECT, Amount, ProbeParameter)                                                                     \
    F(C, OBJECT, Spare, ProbeParameter)

// An operation that counts its runs and, while it runs, polls its task's controller for the given number
// of steps (or, with holdUntilReleased, until released), stopping when told to.
class ProbeOperation : public MOperation
{
    ZAVREK_CLASS(ProbeOperation, MOperation, ProbeOperation_FIELDS)

public:
    bool initialize() override;

    std::atomic<int> runs{0};
    std::atomic<int> initializations{0};
    std::atomic<int> validations{0};
    std::atomic<int> activeQueries{0};
    std::atomic<int> parameterChanges{0};
    std::atomic<int> stopped{0};
    std::atomic<bool> fail{false};
    std::atomic<bool> changeAnswer{true};
    std::atomic<bool> holdUntilReleased{false};
    std::atomic<bool> released{false};
    std::atomic<int> steps{0};
    // Runs inside the body, on the running thread, before the polls.
    std::function<void(const TaskShared&)> body;

protected:
    bool doInitialize(const TaskShared&) override;
    bool doIsActive(const TaskShared&) override;
    bool doValidate(const TaskShared&) override;
    bool doExecute(const TaskShared& task) override;
    bool doParameterChanged(const ParameterShared&, const ContextShared&) override;
};

// A sibling class of ProbeOperation, for the common-type queries.
class ProbeOtherOperation : public MOperation
{
    ZAVREK_CLASS(ProbeOtherOperation, MOperation, ZAVREK_NO_FIELDS)
};

class ProbeDerivedOperation : public ProbeOperation
{
    ZAVREK_CLASS(ProbeDerivedOperation, ProbeOperation, ZAVREK_NO_FIELDS)
};

// Counts the notifications a task controller sends to its hooks.
class ProbeTaskController : public MTaskController
{
    ZAVREK_CLASS(ProbeTaskController, MTaskController, ZAVREK_NO_FIELDS)

public:
    std::atomic<int> initializedCount{0}, validatedCount{0}, abortedCount{0}, terminatedCount{0},
        pausedCount{0}, startedCount{0}, completedCount{0}, errorCount{0};

protected:
    void onInitialized() override { ++initializedCount; }
    void onValidated() override { ++validatedCount; }
    void onAborted() override { ++abortedCount; }
    void onTerminated() override { ++terminatedCount; }
    void onPaused() override { ++pausedCount; }
    void onStarted() override { ++startedCount; }
    void onCompleted() override { ++completedCount; }
    void onError() override { ++errorCount; }
};

// Counts the hooks of a process controller; optional actions run in the completion, start, pause and abort
// hooks, after the count.
class ProbeProcessController : public MProcessController
{
    ZAVREK_CLASS(ProbeProcessController, MProcessController, ZAVREK_NO_FIELDS)

public:
    std::atomic<int> taskCompletedCount{0}, taskStartedCount{0}, taskAbortedCount{0},
        processCompletedCount{0}, processStartedCount{0}, processPausedCount{0}, processAbortedCount{0},
        processTerminatedCount{0}, processErrorCount{0};
    std::function<void()> onCompletion, onStart, onPause, onAbort;

protected:
    void onTaskCompleted(const TaskShared&) override { ++taskCompletedCount; }
    void onTaskStarted(const TaskShared&) override { ++taskStartedCount; }
    void onTaskAborted(const TaskShared&) override { ++taskAbortedCount; }
    void onProcessCompleted() override { countAndRun(processCompletedCount, onCompletion); }
    void onProcessStarted() override { countAndRun(processStartedCount, onStart); }
    void onProcessPaused() override { countAndRun(processPausedCount, onPause); }
    void onProcessAborted() override { countAndRun(processAbortedCount, onAbort); }
    void onProcessTerminated() override { ++processTerminatedCount; }
    void onProcessError() override { ++processErrorCount; }

private:
    static void countAndRun(std::atomic<int>& count, const std::function<void()>& action)
    {
        ++count;
        if (action)
            action();
    }
};

// Counts what a progress indicator tells its monitors.
class ProbeMonitor : public MProgressMonitor
{
    ZAVREK_CLASS(ProbeMonitor, MProgressMonitor, ZAVREK_NO_FIELDS)

public:
    std::atomic<int> initialized{0}, changed{0}, completed{0}, aborted{0};
    std::atomic<int> lastPercent{0};
    void emitProgressInitialized(const std::shared_ptr<MProgressIndicator>&) override { ++initialized; }
    void emitProgressChanged(const std::shared_ptr<MProgressIndicator>& indicator) override
    {
        ++changed;
        if (indicator)
            lastPercent = indicator->getLastValue();
    }
    void emitProgressCompleted(const std::shared_ptr<MProgressIndicator>&) override { ++completed; }
    void emitProgressAborted(const std::shared_ptr<MProgressIndicator>&) override { ++aborted; }
};

// A task that runs the operation in pass 0 of an operation context, with its own controller.
MTask::Shared makeOperationTask(const std::shared_ptr<MRunnable>& runnable,
                                const std::shared_ptr<MTaskController>& controller = nullptr);

// Polls the condition every millisecond for at most the bound (generous: the tests assert outcomes, never
// times); answers the condition's last value.
bool waitFor(const std::function<bool()>& condition, int boundMilliseconds = 20000);

} // namespace ProcessProbes
