#include "Process/MOperationTask.h"

#include "Core/OneShotRun.h"
#include "Process/MOperationContext.h"
#include "Process/MRunnable.h"
#include "Process/MTaskController.h"
#include "Reflection/ClassDefinition.h"
#include "Reflection/MCollection.h"

namespace NProcess {

using namespace NReflection;

ZAVREK_DEFINE_CLASS(MOperationTask, "MTask", MOperationTask_FIELDS)

ZAVREK_DEFINE_CONTAINER_CLASS(MOperationTaskVector)

bool MOperationTask::isOutOfPlace(const std::shared_ptr<MTask>& task)
{
    const auto* operationTask = dynamic_cast<const MOperationTask*>(task.get());
    return operationTask && operationTask->isOutOfPlace();
}

MOperationTask::Shared MOperationTask::Create(const RunnableShared& runnable)
{
    auto task = Create();
    (void)task->MTask::initialize(runnable);
    return task;
}

MOperationTask::Shared MOperationTask::Create(const RunnableShared& runnable,
                                              const ControllerShared& controller,
                                              const std::shared_ptr<MOperationContext>& context,
                                              const std::shared_ptr<MProcess>& process,
                                              const std::string& taskId)
{
    auto task = Create();
    bind(*task, runnable, controller, context, process, taskId);
    return task;
}

std::shared_ptr<MOperationContext> MOperationTask::getOperationContext() const
{
    return std::dynamic_pointer_cast<MOperationContext>(getContext());
}

void MOperationTask::setFromToPass(int32_t fromPass, int32_t toPass)
{
    setFromPass(MInteger::Create(fromPass));
    setToPass(MInteger::Create(toPass));
}

bool MOperationTask::execute()
{
    // The fields hold signed numbers: a negative first pass counts as pass 0, and a range that ends below
    // pass 0 runs no pass.
    const auto from = static_cast<uint64_t>(std::max<int32_t>(getFromPassValue(), 0));
    const auto to = getToPassValue();
    return to < 0 ? execute(1, 0) : execute(from, static_cast<uint64_t>(to));
}

bool MOperationTask::execute(uint64_t pass)
{
    return execute(pass, pass);
}

bool MOperationTask::execute(uint64_t fromPass, uint64_t toPass)
{
    auto runnable = getRunnable();
    auto context = getOperationContext();
    if (!runnable || !context) {
        getPrivateMOperationTask()->LastResult = false;
        return false;
    }
    (void)reset();
    // Work that is not a live preview makes its pictures for this run alone.
    const NCore::OneShotRun::Scope oneShot(!context->getIsPreviewValue());
    bool result = true;
    auto self = This();
    for (uint64_t pass = fromPass; pass <= toPass; ++pass) {
        // Looked up afresh for every pass: a pass may replace the runnable or the context's objects.
        runnable = getRunnable();
        context = getOperationContext();
        if (!runnable || !context) {
            result = false;
            break;
        }
        context->setPassValue(pass);
        // A runnable with nothing to do in this pass (no operation accepts it) ran as a run that did
        // nothing, as for every task, rather than as a failure.
        if (runnable->isEnabled(self) && !runnable->execute(self))
            result = false;
        if (pass == UINT64_MAX)
            break;
    }
    getPrivateMOperationTask()->LastResult = result;
    return result;
}

} // namespace NProcess
