/*
 * Defines the bases of composition and transform operations and the static helpers that reach a
 * task's frame and results. The helpers keep no state: the frame is read and written through the
 * task's operation context, the results are read from its output object. A missing link in either
 * chain gives null or does nothing, so callers must test what they get.
 */
#include "Process/MCompositionOperation.h"

#include "Process/MOperationContext.h"
#include "Process/MTask.h"
#include "Reflection/AttributeKeys.h"
#include "Reflection/ClassDefinition.h"
#include "Reflection/MObjectVector.h"

namespace NProcess {

using namespace NReflection;

ZAVREK_DEFINE_CLASS(MCompositionOperation, "MOperation", ZAVREK_NO_FIELDS,
                    type->setDecoration(Attribute::InfoLabel, MString::Create("Composition Operation"));
                    type->setDecoration(Attribute::InfoDescription,
                                        MString::Create("Composition Operation"));)

ZAVREK_DEFINE_CLASS(MTransformOperation, "MOperation", ZAVREK_NO_FIELDS,
                    type->setDecoration(Attribute::InfoLabel, MString::Create("Transform"));
                    type->setDecoration(Attribute::InfoDescription, MString::Create("Transform"));)

std::shared_ptr<NModel::MCompositionFrame> MCompositionOperation::getCompositionFrame(const TaskShared& task)
{
    auto context = getOperationContext(task);
    return context ? context->getCompositionFrame() : nullptr;
}

void MCompositionOperation::setCompositionFrame(const TaskShared& task,
                                                const std::shared_ptr<NModel::MCompositionFrame>& frame)
{
    if (auto context = getOperationContext(task))
        context->setCompositionFrame(frame);
}

std::shared_ptr<MObjectVector> MCompositionOperation::getOutputObjects(const TaskShared& task,
                                                                       const std::shared_ptr<MType>& type)
{
    // A null task and an output of another class both end as null here.
    auto outputs = task ? std::dynamic_pointer_cast<MObjectVector>(task->getOutputObject()) : nullptr;
    // Without a type the caller gets the live vector, so changing it changes the task's output.
    if (!outputs || !type)
        return outputs;
    return outputs->getItemsOfType(type);
}

MObject::Shared MCompositionOperation::getFirstOutputObject(const TaskShared& task,
                                                            const std::shared_ptr<MType>& type)
{
    auto outputs = task ? std::dynamic_pointer_cast<MObjectVector>(task->getOutputObject()) : nullptr;
    if (!outputs)
        return nullptr;
    // Asks for one item directly, without building the filtered vector of getOutputObjects.
    if (type)
        return outputs->getFirstItemOfType(type);
    // The count is tested first so that an empty vector gives null instead of a read at position
    // 0.
    return outputs->getItemCount() ? outputs->getItem(0) : nullptr;
}

} // namespace NProcess
