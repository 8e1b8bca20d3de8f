// The members of operations and sequences that lead up to model items and projects. The process layer
// declares them but cannot see these classes, so their bodies live here beside them.

#include "Model/MModel.h"
#include "Model/MModelItem.h"
#include "Model/MOperationPreset.h"
#include "Process/MOperation.h"
#include "Process/MOperationSequence.h"

namespace NProcess {

std::shared_ptr<NModel::MModel> MOperationSequence::getModel() const
{
    auto item = std::dynamic_pointer_cast<NModel::MModelItem>(getModelItem());
    return item ? item->getModel() : nullptr;
}

std::shared_ptr<NModel::MModelItem> MOperation::getModelItem() const
{
    auto sequence = getOperationSequence();
    return sequence ? std::dynamic_pointer_cast<NModel::MModelItem>(sequence->getModelItem()) : nullptr;
}

std::shared_ptr<NModel::MModel> MOperation::getModel() const
{
    auto sequence = getOperationSequence();
    return sequence ? sequence->getModel() : nullptr;
}

namespace {

// A copy that belongs to nothing of the preset: no owner, no holding sequence, nobody watching it.
std::shared_ptr<MOperation> detachedCopyOf(const std::shared_ptr<MOperation>& operation)
{
    auto copy = std::dynamic_pointer_cast<MOperation>(operation->duplicate(true));
    if (!copy)
        return nullptr;
    if (auto owner = copy->getOwner())
        copy->unsetOwner(owner);
    copy->setOperationSequence(nullptr);
    copy->removeObservers();
    copy->removeReferees();
    return copy;
}

} // namespace

bool MOperation::addSubOperationPreset(const std::shared_ptr<MOperationPreset>& preset)
{
    if (!preset)
        return false;
    auto sequence = preset->getOperationSequence();
    if (!sequence)
        return false;
    std::vector<std::shared_ptr<MOperation>> taken;
    for (uint64_t i = 0; i < sequence->getOperationCount(); ++i) {
        auto operation = sequence->getOperation(i);
        if (!operation)
            continue;
        if (!operation->isObject()) {
            taken.push_back(operation);
            continue;
        }
        if (auto inner = operation->getSubOperations())
            for (uint64_t j = 0; j < inner->getOperationCount(); ++j)
                if (auto effect = inner->getOperation(j))
                    taken.push_back(effect);
    }
    for (const auto& operation : taken)
        if (auto copy = detachedCopyOf(operation))
            (void)addSubOperation(copy);
    return true;
}

} // namespace NProcess
