/*
 * Prints one page for each execution: Create stores a shared reference to the job, which keeps it
 * alive with the operation, and doExecute passes the context's composition frame to the job as the
 * page to print.
 */
#include "ImagePaint/OPrintCompositionPage.h"

#include "ImagePaint/PrintJob.h"
#include "Process/MOperationContext.h"

namespace NProcess {

OPrintCompositionPage::Shared OPrintCompositionPage::Create(const std::shared_ptr<PrintJob>& job)
{
    auto operation = Create();
    operation->setIsSerializable(false);
    operation->getPrivateOPrintCompositionPage()->Job = job;
    return operation;
}

bool OPrintCompositionPage::doExecute(const TaskShared& task)
{
    const auto& job = getPrivateOPrintCompositionPage()->Job;
    const auto context = getOperationContext(task);
    if (job && context)
        job->printPage(context->getCompositionFrame());
    return true;
}

} // namespace NProcess
