/*
 * Hands a print job to a one-worker composition process and finishes that job when the run ends.
 * start() stores the job and makes one page operation, built around it, the process's composition
 * operation; doCompleted() takes the job back out under the same lock.
 */
#include "ImagePaint/CPrintCompositionPages.h"

#include "ImagePaint/OPrintCompositionPage.h"
#include "ImagePaint/PrintJob.h"
#include "Model/MProcessComposition.h"
#include "Process/MTask.h"

namespace NProcess {

bool CPrintCompositionPages::start(const TaskShared& task, const std::shared_ptr<PrintJob>& job, int first,
                                   int last)
{
    // The painter on the printer is one thread's at a time: one worker prints the pages, in their order.
    setThreadsValue(1);
    initializeProcess();
    const auto process = getProcess();
    if (process && !isProcessing()) {
        {
            const std::lock_guard<std::mutex> lock(m_jobLock);
            m_job = job;
        }
        process->setCompositionOperations(MOperationSequence::Create());
        (void)process->addCompositionOperation(OPrintCompositionPage::Create(job));
    }
    return doExecuteRange(task, first, last);
}

bool CPrintCompositionPages::doCompleted()
{
    std::shared_ptr<PrintJob> job;
    {
        const std::lock_guard<std::mutex> lock(m_jobLock);
        // The swap empties the slot, so a stored job is finished once, and outside the lock.
        job.swap(m_job);
    }
    if (job)
        job->finish(getLastRunEnd() == RunEnd::Completed);
    return CProcessComposition::doCompleted();
}

} // namespace NProcess
