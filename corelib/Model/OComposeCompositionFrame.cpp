/*
 * Composes one frame type by type and gives back a vector with one slot per document frame type.
 * doExecute takes the frame from the task's context, compose loops over the types with one inner
 * task, and composeFrames hands the matching document frames to OComposeDocumentFrame. Results
 * travel from pass to pass through the outer task, whose output becomes the input that compose
 * reads by slot. createTask builds a task around one such operation.
 */
#include "Model/OComposeCompositionFrame.h"

#include "Model/MDocumentComposition.h"
#include "Model/OComposeDocumentFrame.h"
#include "Process/MOperationContext.h"
#include "Process/MOperationTask.h"
#include "Process/MTaskController.h"
#include "Reflection/ClassDefinition.h"

namespace NProcess {

using namespace NReflection;

ZAVREK_DEFINE_CLASS(OComposeCompositionFrame, "MCompositionOperation", OComposeCompositionFrame_FIELDS,
                    NModel::MDocumentComposition::Class();
                    type->addBidirectionalAssociate("MDocumentComposition");)

bool OComposeCompositionFrame::initialize(const TaskShared& task)
{
    (void)MCompositionOperation::initialize(task);
    return true;
}

bool OComposeCompositionFrame::doExecute(const TaskShared& task)
{
    auto frame = getCompositionFrame(task);
    if (!frame)
        return false;
    // Must come before compose, which reads the earlier pass's vector from the input; otherwise
    // the second pass would not see the first one's results.
    task->setInputObject(task->getOutputObject());
    task->setOutputObject(compose(frame, getInverseOrderValue(), task));
    return true;
}

std::shared_ptr<MObjectVector> OComposeCompositionFrame::compose(const CompositionFrameShared& frame,
                                                                 bool inverseOrder, const TaskShared& task)
{
    // An input that is no object vector counts as no earlier pass.
    auto previous = task ? std::dynamic_pointer_cast<MObjectVector>(task->getInputObject()) : nullptr;
    auto results = MObjectVector::Create();
    auto composition = frame ? frame->getComposition() : nullptr;
    if (!task || !composition)
        return results;
    // One task serves every frame of every type: the first frame composed sets its output, and every
    // later frame is composed onto that object.
    auto frameTask = MOperationTask::Create();
    frameTask->setContext(task->getContext());
    frameTask->setController(task->getController());
    frameTask->setProgressIndicator(task->getProgressIndicator());
    const auto types = composition->getDocumentFrameTypes()->getItems();
    for (uint64_t i = 0; i < types.size(); ++i) {
        // Slot i is this type's result of the earlier pass, so the types must keep their order
        // between passes. With an empty input, OComposeDocumentFrame gets the frame's data itself.
        frameTask->setInputObject(previous ? previous->getItem(i) : nullptr);
        results->setItem(i, composeFramesOfType(frame, types[i], inverseOrder, frameTask));
    }
    // Errors of the document frames land on the inner task, which is local to this call; this
    // hands them to the caller's task.
    task->addMessages(*frameTask);
    return results;
}

MObject::Shared OComposeCompositionFrame::composeFramesOfType(const CompositionFrameShared& frame,
                                                              const std::shared_ptr<MType>& type,
                                                              bool frontToBack, const TaskShared& task)
{
    return frame ? composeFrames(frame->getDocumentFrames(type), type, frontToBack, task) : nullptr;
}

MObject::Shared
OComposeCompositionFrame::composeFrames(const std::shared_ptr<NModel::MDocumentFrameVector>& frames,
                                        const std::shared_ptr<MType>& type, bool frontToBack,
                                        const TaskShared& task)
{
    if (!frames)
        return nullptr;
    // Overwritten by each frame composed, so a last frame that gives nothing leaves this empty
    // whatever came before.
    MObject::Shared result;
    const auto entries = frames->getItems();
    const uint64_t count = entries.size();
    // The staging's frame, found by its place in the whole frame's list (this list may be filtered).
    const auto& staging = getPrivateOComposeCompositionFrame()->Staging;
    const auto context = getOperationContext(task);
    const auto whole = context ? context->getCompositionFrame() : nullptr;
    const auto staged =
        staging.records && whole ? whole->getDocumentFrame(staging.records->getPosition()) : nullptr;
    for (uint64_t step = 0; step < count; ++step) {
        // Three entries are visited as 0, 1, 2 with frontToBack set and as 2, 1, 0 without it.
        // step stays below count, so the subtraction cannot wrap.
        const auto& entry = entries[frontToBack ? step : count - 1 - step];
        auto own = entry ? entry->getType() : nullptr;
        if (!entry || (type && !(own && own->is(type))))
            continue;
        // Kept pictures belong to the one frame their records describe, so the other frames get a
        // null staging.
        result = OComposeDocumentFrame::compose(entry, getComposeOnlyValue(), getOperationTypes(), task,
                                                staged && entry == staged ? &staging : nullptr);
    }
    return result;
}

OComposeCompositionFrame::OperationTaskShared
OComposeCompositionFrame::createTask(const CompositionFrameShared& frame, bool inverseOrder,
                                     const std::shared_ptr<MTypeVector>& operationTypes,
                                     const NModel::MFrameStageCache::Staging& staging)
{
    auto sequence = MOperationSequence::Create();
    auto controller = MTaskController::Create();
    auto context = MOperationContext::Create();
    auto operation = Create();
    operation->setIsSerializable(false);
    operation->setInverseOrder(MBoolean::Create(inverseOrder));
    operation->setOperationTypes(operationTypes);
    operation->setStaging(staging);
    sequence->addOperation(operation);
    auto task = MOperationTask::Create(sequence, controller, context, nullptr, "");
    // doExecute finds the frame through this context; with a null frame it answers false.
    context->setCompositionFrame(frame);
    return task;
}

bool OComposeCompositionFrame::acceptsPass(uint64_t pass, const std::shared_ptr<MOperationTask>&)
{
    // OComposeDocumentFrame has the same bound, and its plan for pass 0 looks ahead to pass 1
    // only, so the two limits belong together.
    return pass <= 1;
}

} // namespace NProcess
