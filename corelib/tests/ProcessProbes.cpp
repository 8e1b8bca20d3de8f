/*
 * Implements the probes that the process tests run in place of real operations. The probe
 * operation counts each callback, runs an optional body and then polls its controller until its
 * steps are done, it is released or it is interrupted. Tests steer it from outside through atomic
 * members, wrap it with makeOperationTask and wait for results with waitFor.
 */
#include "ProcessProbes.h"

#include "Process/MOperationContext.h"
#include "Reflection/ClassDefinition.h"

namespace ProcessProbes {

using namespace NReflection;

ZAVREK_DEFINE_CLASS(ProbeParameter, "MParameter", ProbeParameter_FIELDS)
ZAVREK_DEFINE_CLASS(ProbeOperation, "MOperation", ProbeOperation_FIELDS)
ZAVREK_DEFINE_CLASS(ProbeOtherOperation, "MOperation", ZAVREK_NO_FIELDS)
ZAVREK_DEFINE_CLASS(ProbeDerivedOperation, "ProbeOperation", ZAVREK_NO_FIELDS)
ZAVREK_DEFINE_CLASS(ProbeTaskController, "MTaskController", ZAVREK_NO_FIELDS)
ZAVREK_DEFINE_CLASS(ProbeProcessController, "MProcessController", ZAVREK_NO_FIELDS)
ZAVREK_DEFINE_CLASS(ProbeMonitor, "MProgressMonitor", ZAVREK_NO_FIELDS)

double ProbeParameter::getValue() const
{
    // The default answers both when no data object is set and when the one set is not an MDouble.
    if (auto value = std::dynamic_pointer_cast<MDouble>(getDataObject()))
        return value->getValue();
    return getDefaultValue();
}

bool ProbeOperation::initialize()
{
    // The base set-up runs first, then Amount gets a parameter with default 1.5. Spare is not set
    // here.
    MOperation::initialize();
    auto amount = ProbeParameter::Create();
    amount->setNameValue("Amount");
    amount->setDefaultValue(1.5);
    setAmount(amount);
    return true;
}

bool ProbeOperation::doInitialize(const TaskShared&)
{
    ++initializations;
    return !fail;
}

bool ProbeOperation::doIsActive(const TaskShared&)
{
    ++activeQueries;
    return true;
}

bool ProbeOperation::doValidate(const TaskShared&)
{
    ++validations;
    return true;
}

bool ProbeOperation::doExecute(const TaskShared& task)
{
    ++runs;
    if (body)
        body(task);
    auto controller = task ? task->getController() : nullptr;
    // The condition is read anew each round, so a test can release the operation or change the
    // steps while it runs. With zero steps and no hold, the controller is never polled.
    for (int step = 0; holdUntilReleased ? !released.load() : step < steps.load(); ++step) {
        if (controller && controller->interrupt()) {
            ++stopped;
            // An interrupted run returns before the error below is added, so stopping and failing
            // stay distinguishable.
            return false;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    if (fail && task)
        task->addError("probe failed");
    return !fail;
}

bool ProbeOperation::doParameterChanged(const ParameterShared&, const ContextShared&)
{
    ++parameterChanges;
    return changeAnswer;
}

MTask::Shared makeOperationTask(const std::shared_ptr<MRunnable>& runnable,
                                const std::shared_ptr<MTaskController>& controller)
{
    auto context = MOperationContext::Create();
    context->setPassValue(0);
    auto task =
        MTask::Create(runnable, controller ? controller : MTaskController::Create(), context, nullptr, "");
    return task;
}

bool waitFor(const std::function<bool()>& condition, int boundMilliseconds)
{
    for (int waited = 0; waited < boundMilliseconds; ++waited) {
        if (condition())
            return true;
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    // One last check after the final sleep; with a bound of zero it is the only one.
    return condition();
}

} // namespace ProcessProbes
