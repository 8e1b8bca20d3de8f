/*
 * Keeps the operations of a project item, takes in single operations or copies from presets, and
 * counts the changes announced below the item. Adding binds an operation to the sequence and the
 * item first and only then puts it into the list; presets use the same path, with an acceptance
 * check before it. The three handlers share one pattern: raise the count, relay to the item's
 * observers if the subclass wants that, and return false.
 */
#include "Model/MModelItem.h"

#include "Model/MModel.h"
#include "Model/MOperationPreset.h"
#include "Model/OComposeDocumentFrame.h"
#include "Reflection/ClassDefinition.h"
#include "Reflection/MObjectVector.h"

namespace NModel {

using namespace NReflection;

ZAVREK_DEFINE_CLASS(MModelItem, "MEntity", MModelItem_FIELDS, type->setIsTranslatable(true);
                    type->getFieldDef("Model")->setIsReferenceValue(true);)

bool MModelItem::initialize()
{
    MEntity::initialize();
    auto sequence = MOperationSequence::Create();
    sequence->setModelItem(This());
    setOperationSequence(sequence);
    return true;
}

bool MModelItem::addOperation(const OperationShared& operation)
{
    auto sequence = getOperationSequence();
    if (!operation || !sequence)
        return false;
    // The link is renewed on each add, so it also holds for a sequence that was put in after
    // initialize.
    sequence->setModelItem(This());
    operation->setOperationSequence(sequence);
    if (auto subOperations = operation->getSubOperations())
        subOperations->setModelItem(This());
    auto operations = sequence->getOperations();
    // The links are set before the insertion, so whoever is told of it finds an operation that
    // already knows its sequence and item.
    return operations && operations->addItem(operation);
}

bool MModelItem::acceptsOperation(const OperationShared& operation) const
{
    auto sequence = getOperationSequence();
    // An item without a sequence accepts nothing.
    return sequence && sequence->acceptsOperation(operation);
}

bool MModelItem::acceptsOperationType(const std::shared_ptr<MType>& type) const
{
    auto sequence = getOperationSequence();
    return sequence && sequence->acceptsOperationType(type);
}

std::string MModelItem::getTrail() const
{
    return getNameValue();
}

uint64_t MModelItem::computeOperationCount() const
{
    // A missing stack counts as 0: three operations and two transforms give 5, three operations
    // without a transform stack give 3.
    uint64_t count = 0;
    if (auto sequence = getOperationSequence())
        count += sequence->getOperationCount();
    if (auto transforms = getTransformOperations())
        count += transforms->getOperationCount();
    return count;
}

bool MModelItem::handleChange(const MObject::Shared&, const MObject::Shared& container,
                              const std::string& key, const MObject::Shared& item)
{
    // Counting comes before relaying, so an observer that reads the count already sees this
    // change. It happens also for items that relay nothing.
    countChange();
    if (relaysChanges())
        notifyChangeObservers(shared_from_this(), container, key, item);
    return false;
}

bool MModelItem::handleInsert(const MObject::Shared&, const MObject::Shared& container, uint64_t position,
                              const std::string& key, const MObject::Shared& item)
{
    // The position is passed on as it came: it refers to the container that took the item, not to
    // this item.
    countChange();
    if (relaysChanges())
        notifyInsertObservers(shared_from_this(), container, position, key, item);
    return false;
}

bool MModelItem::handleRemove(const MObject::Shared&, const MObject::Shared& container,
                              const std::string& key, const MObject::Shared& item)
{
    // A removal raises the count as well, so an announced insert and its removal add two and never
    // bring back the earlier value.
    countChange();
    if (relaysChanges())
        notifyRemoveObservers(shared_from_this(), container, key, item);
    return false;
}

bool MModelItem::addOperationPreset(const std::shared_ptr<NProcess::MOperationPreset>& preset)
{
    if (!preset)
        return false;
    auto source = preset->getOperationSequence();
    if (!source)
        return true;
    // The count is read on every pass: adding to the item never changes the preset, but a sequence read
    // from a file may lack its list.
    for (uint64_t i = 0; i < source->getOperationCount(); ++i) {
        auto original = source->getOperation(i);
        // The copy is deep, so later edits to it leave the preset's operation alone. An operation
        // that cannot be copied is skipped and the rest still follow.
        auto copy = original ? std::dynamic_pointer_cast<MOperation>(original->duplicate(true)) : nullptr;
        if (!copy)
            continue;
        // Nothing of the preset's side stays with the copy.
        copy->unsetOwner(copy->getOwner());
        copy->setOperationSequence(nullptr);
        copy->removeObservers();
        copy->removeReferees();
        // The question is asked anew for each copy, after the earlier ones were added, because
        // addOperation does not ask. If two of five are refused, three are appended in preset
        // order and the result is still true.
        if (acceptsOperation(copy))
            addOperation(copy);
    }
    return true;
}

bool MModelItem::addOperationPresets(const std::shared_ptr<NReflection::MObjectVector>& presets)
{
    if (!presets)
        return false;
    for (const auto& element : presets->getItems()) {
        // An element that is not a preset is passed on as null, which addOperationPreset turns
        // down, and the loop goes on with the next.
        auto type = element ? element->getType() : nullptr;
        auto preset = std::dynamic_pointer_cast<NProcess::MOperationPreset>(element);
        (void)addOperationPreset(type && type->is(NProcess::MOperationPreset::Class()) ? preset : nullptr);
    }
    return true;
}

} // namespace NModel
