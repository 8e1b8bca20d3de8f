/*
 * Helpers that layer commands share: one sets up a command's type, two test what a command is
 * aimed at, and one reorders operations. The move relies on the type-name check to get its
 * operation, then works on the vector of the sequence that lists it.
 */
#include "ImageProcess/LayerCommandSupport.h"

#include "Command/CommandTypeSupport.h"
#include "Model/MModel.h"
#include "Process/MOperationSequence.h"
#include "Reflection/MType.h"

namespace NProcess {

using namespace NReflection;

void defineLayerCommand(const std::shared_ptr<MType>& type, const char* label, const char* icon,
                        const char* shortcut)
{
    NCommand::decorateType(type, Attribute::UIAction, "WAction");
    NCommand::labelType(type, label, label);
    if (icon)
        NCommand::decorateType(type, Attribute::UIIcon, icon);
    if (shortcut)
        NCommand::decorateType(type, Attribute::UIShortcut, shortcut);
    type->addBidirectionalAssociate(std::string("MImageObject"));
}

MObject::Shared targetOfType(const MRunnable& command, const char* typeName)
{
    auto target = command.getTarget();
    const auto type = target ? target->getType() : nullptr;
    // A command without a target has no type either, so both cases end here with null.
    if (!type || !type->is(std::string(typeName)))
        return nullptr;
    return target;
}

bool hasTargetAndModel(const NCommand::MModelCommand& command)
{
    return command.getTarget() && command.getModel();
}

bool moveOperation(NCommand::MModelCommand& command, bool towardsStart)
{
    const auto operation = MOperation::Cast(targetOfType(command, "MOperation"));
    if (!operation)
        return false;
    // Lives until the function returns, so the move below happens inside it.
    const NCommand::MModelTransaction transaction(command.getModel(), &command);
    const auto sequence = operation->findListingSequence();
    const auto operations = sequence ? sequence->getOperations() : nullptr;
    if (!operations)
        return true;
    uint64_t index = 0;
    if (!operations->findIndex(operation, index))
        return true;
    const uint64_t count = operations->getItemCount();
    // Of 3 operations, index 2 moves to 1 towards the start; the other way 2 < 2 fails and it
    // stays. The count test keeps the unsigned count - 1 from wrapping at zero.
    if (towardsStart && index > 0)
        (void)operations->move(index, index - 1);
    else if (!towardsStart && count > 0 && index < count - 1)
        (void)operations->move(index, index + 1);
    return true;
}

} // namespace NProcess
