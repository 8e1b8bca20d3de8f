#include "Process/MOperation.h"

#include "Process/MOperationContext.h"
#include "Process/MOperationSequence.h"
#include "Process/MOperationTask.h"
#include "Process/MParameterVector.h"
#include "Reflection/AttributeKeys.h"
#include "Reflection/ClassDefinition.h"
#include "Reflection/MCollection.h"

namespace NProcess {

using namespace NReflection;

ZAVREK_DEFINE_CLASS(MOperation, "MRunnable", MOperation_FIELDS, type->setIsTranslatable(true);
                    type->setDecoration(Attribute::UIAction, MString::Create("WOperation"));
                    type->setDecoration(Attribute::UIIcon, MString::Create("icons/icons/puzzle.png"));
                    type->getFieldDef("OperationSequence")->setIsReferenceValue(true);)

ZAVREK_DEFINE_CONTAINER_CLASS(MOperationVector)

bool MOperation::resetToDefault()
{
    auto parameters = getParameters();
    if (!parameters)
        return false;
    for (const auto& parameter : parameters->getItems())
        if (parameter)
            parameter->resetToDefault();
    return true;
}

std::shared_ptr<MOperationContext> MOperation::getOperationContext(const TaskShared& task)
{
    if (!task)
        return nullptr;
    auto context = task->getContext();
    auto type = context ? context->getType() : nullptr;
    if (!type || !type->is(MOperationContext::Class()))
        return nullptr;
    return std::dynamic_pointer_cast<MOperationContext>(context);
}

bool MOperation::isEnabled(const TaskShared& task)
{
    if (!getEnabledValue())
        return false;
    auto context = getOperationContext(task);
    if (!context)
        return false;
    std::shared_ptr<MOperationTask> operationTask;
    auto type = task->getType();
    if (type && type->is(MOperationTask::Class()))
        operationTask = std::dynamic_pointer_cast<MOperationTask>(task);
    return acceptsPass(context->getPassValue(), operationTask);
}

bool MOperation::acceptsPass(uint64_t pass, const std::shared_ptr<MOperationTask>&)
{
    return pass == 0;
}

bool MOperation::changesInPass(uint64_t pass, const TaskShared& task)
{
    return acceptsPass(pass, MOperationTask::Cast(task));
}

bool MOperation::inputRegion(const TaskShared&, const NCore::PixelRect&, const NCore::PixelRect&,
                             NCore::PixelRect&)
{
    return false;
}

bool MOperation::readsOnlyItsRange(const TaskShared&)
{
    return false;
}

bool MOperation::readsWholeFigures(const TaskShared&)
{
    return false;
}

bool MOperation::writesOutOfPlace(const TaskShared&)
{
    return false;
}

MOperation::Shared MOperation::getParentOperation() const
{
    auto list = getOwner();
    if (!list)
        return nullptr;
    auto sequence = list->getOwner();
    auto sequenceType = sequence ? sequence->getType() : nullptr;
    if (!sequenceType || !sequenceType->is(MOperationSequence::Class()))
        return nullptr;
    auto parent = std::dynamic_pointer_cast<MOperation>(sequence->getOwner());
    auto parentType = parent ? parent->getType() : nullptr;
    if (!parentType || !parentType->is(MOperation::Class()))
        return nullptr;
    return parent->getSubOperations() == sequence ? parent : nullptr;
}

namespace {

// The sequence whose own operation list is the list and holds the operation.
std::shared_ptr<MOperationSequence> sequenceOfList(const NReflection::MObject::Shared& list,
                                                   const MOperation::Shared& operation)
{
    const auto holder = list ? list->getOwner() : nullptr;
    const auto type = holder ? holder->getType() : nullptr;
    auto sequence = type && type->is(MOperationSequence::Class())
                        ? std::dynamic_pointer_cast<MOperationSequence>(holder)
                        : nullptr;
    return sequence && sequence->getOperations() == list && sequence->hasOperation(operation) ? sequence
                                                                                              : nullptr;
}

} // namespace

std::shared_ptr<MOperationSequence> MOperation::findListingSequence()
{
    const auto self = This();
    if (auto sequence = getOperationSequence(); sequence && sequence->hasOperation(self))
        return sequence;
    if (auto sequence = sequenceOfList(getOwner(), self))
        return sequence;
    for (const auto& holder : getHolders())
        if (auto sequence = sequenceOfList(holder, self))
            return sequence;
    return nullptr;
}

bool MOperation::hasSubOperations() const
{
    auto sequence = getSubOperations();
    return sequence && sequence->getOperationCount() > 0;
}

bool MOperation::addSubOperation(const Shared& operation)
{
    auto sequence = getSubOperations();
    if (!operation || !sequence || !sequence->acceptsOperation(operation))
        return false;
    operation->setOperationSequence(sequence);
    return sequence->addOperation(operation);
}

} // namespace NProcess
