#pragma once

#include "ProcessProbes.h"

#include "Process/MOperationContext.h"
#include "Process/MProcess.h"
#include "Process/MProcessThread.h"
#include "Process/MTaskQueue.h"

#include <gtest/gtest.h>

#include <vector>

namespace ThreadTests {

using namespace ProcessProbes;

// A live task queue with its own probe controller.
struct LiveQueue
{
    ProbeProcessController::Shared controller = ProbeProcessController::Create();
    MTaskQueue::Shared queue;

    explicit LiveQueue(uint64_t workers)
    {
        queue = MTaskQueue::Cast(MProcess::CreateLiveProcess("MTaskQueue", 1000, controller, workers));
    }
    ~LiveQueue()
    {
        if (queue)
            queue->terminateProcess();
    }

    // A task of this process running one operation, with a probe controller of its own.
    MTask::Shared makeTask(const std::shared_ptr<MRunnable>& operation, const std::string& id = std::string(),
                           const ProbeTaskController::Shared& taskController = ProbeTaskController::Create())
    {
        auto context = MOperationContext::Create();
        return queue->createTask(operation, taskController, context, id);
    }

    std::vector<MTaskProcessor::Shared> processors() const
    {
        auto thread = queue->getProcessThread();
        auto vector = thread ? thread->getProcessors() : nullptr;
        return vector ? vector->getItems() : std::vector<MTaskProcessor::Shared>();
    }

    // No task waits and no worker holds one: every task handed out has ended its run, hooks included. A
    // worker stays busy from taking a task until it finds the queue empty, so a count read before this may
    // still miss a task that was taken and not yet run.
    bool idle() const
    {
        if (queue->getTaskCount() != 0)
            return false;
        for (const auto& processor : processors())
            if (processor->getIsProcessing())
                return false;
        return true;
    }
};

inline int totalRuns(const std::vector<ProbeOperation::Shared>& operations)
{
    int total = 0;
    for (const auto& operation : operations)
        total += operation->runs;
    return total;
}

} // namespace ThreadTests
