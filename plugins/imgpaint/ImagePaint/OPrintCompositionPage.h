#pragma once

#include "Process/MOperation.h"

#include <memory>

namespace NProcess {

class PrintJob;

// The one operation of a print run's frames: prints the page of the task's composition frame in the job.
// The page composes its frame itself, in both passes, so the operation takes part in pass 0 only.
class OPrintCompositionPage : public MOperation
{
    ZAVREK_UNREGISTERED_CLASS(OPrintCompositionPage, MOperation, std::shared_ptr<PrintJob> Job;)

public:
    static Shared Create(const std::shared_ptr<PrintJob>& job);

protected:
    // True also when there was nothing to print: what fails on the page is the page's, as on paper.
    bool doExecute(const TaskShared& task) override;
};

} // namespace NProcess
