#pragma once

#include "Command/CProcessComposition.h"

#include <memory>
#include <mutex>

namespace NProcess {

class PrintJob;

// The background run of a print command: the composition process of the image sequence export, with one
// worker, printing the pages of a print job in page order from a snapshot of the composition. The run
// reports its progress on the task's indicator and stops at the process's abort, the "Cancel" of its
// progress window. When it ends, the job is finished: kept when the run completed, discarded otherwise.
//
// Started on the thread that runs commands; its end is told on the process thread.
class CPrintCompositionPages : public CProcessComposition
{
    ZAVREK_UNREGISTERED_CLASS(CPrintCompositionPages, CProcessComposition)

public:
    // Starts printing pages first to last (1-based, inclusive) of the target composition; false, with the
    // reason added to the task, when the run could not start (the job is then the caller's to finish).
    bool start(const TaskShared& task, const std::shared_ptr<PrintJob>& job, int first, int last);

    bool doCompleted() override;

private:
    std::mutex m_jobLock;
    std::shared_ptr<PrintJob> m_job;
};

} // namespace NProcess
