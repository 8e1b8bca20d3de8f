/*
 * Builds the single change records of a transaction and replays them. MTransaction creates a
 * record for each change and later calls commit in recorded order or rollback in reverse. Both
 * look up the target's container or scalar interface again at every replay and hand it the stored
 * key, position, value or text. A target without that interface makes them answer false, otherwise
 * the target's own answer is passed on.
 */
#include "Reflection/MTransactionAction.h"

#include "Reflection/ClassDefinition.h"

namespace NReflection {

// Nothing in the history is itself recorded, whatever its object bits say later.
ZAVREK_DEFINE_CLASS(MTransactionAction, "MCompound", MTransactionAction_FIELDS,
                    type->setIsTransactionable(false);)
ZAVREK_DEFINE_CLASS(MUpdateItemAction, "MTransactionAction", MUpdateItemAction_FIELDS,
                    type->setIsTransactionable(false);)
ZAVREK_DEFINE_CLASS(MInsertItemAction, "MTransactionAction", MInsertItemAction_FIELDS,
                    type->setIsTransactionable(false);)
ZAVREK_DEFINE_CLASS(MRemoveItemAction, "MTransactionAction", MRemoveItemAction_FIELDS,
                    type->setIsTransactionable(false);)
ZAVREK_DEFINE_CLASS(MSetScalarAction, "MTransactionAction", MSetScalarAction_FIELDS,
                    type->setIsTransactionable(false);)

bool MTransactionAction::initialize()
{
    // The base runs first, so the two settings below stand whatever it chose for them.
    MCompound::initialize();
    setNotifyAll(false);
    setIsTransactionable(false);
    return true;
}

IContainer* MTransactionAction::containerOf(const MObject::Shared& object)
{
    if (!object || !object->isContainer())
        return nullptr;
    MObject* raw = object.get();
    // The object's own container part is preferred; the cast serves containers that answer null
    // here.
    if (auto* container = raw->containerPart())
        return container;
    return IContainer::Cast(raw);
}

IScalar* MTransactionAction::scalarOf(const MObject::Shared& object)
{
    if (!object || !object->isScalar())
        return nullptr;
    MObject* raw = object.get();
    return IScalar::Cast(raw);
}

// Set of a key.

MUpdateItemAction::Shared MUpdateItemAction::Create(const MObject::Shared& object, const std::string& key,
                                                    const MObject::Shared& oldValue,
                                                    const MObject::Shared& newValue)
{
    // Wraps the key in a new text object, so this record shares its key with no other.
    return Create(object, MString::Create(key), oldValue, newValue);
}

MUpdateItemAction::Shared MUpdateItemAction::Create(const MObject::Shared& object, const MString::Shared& key,
                                                    const MObject::Shared& oldValue,
                                                    const MObject::Shared& newValue)
{
    auto action = Create();
    auto* record = action->getPrivateMUpdateItemAction();
    record->Object = object;
    record->Key = key;
    // Both values are held by reference, not copied: a later change inside such an object shows
    // here too.
    record->OldValue = oldValue;
    record->NewValue = newValue;
    return action;
}

bool MUpdateItemAction::commit()
{
    // This local reference keeps the target alive while the raw interface pointer is in use.
    auto object = getObject();
    auto* container = containerOf(object);
    return container && container->set(getKeyValue(), getNewValue());
}

bool MUpdateItemAction::rollback()
{
    auto object = getObject();
    auto* container = containerOf(object);
    return container && container->set(getKeyValue(), getOldValue());
}

// Insertion.

MInsertItemAction::Shared MInsertItemAction::Create(const MObject::Shared& object, uint64_t index,
                                                    const std::string& key, const MObject::Shared& value)
{
    auto action = Create();
    auto* record = action->getPrivateMInsertItemAction();
    record->Object = object;
    record->Index = MIndex::Create(index);
    record->Key = MString::Create(key);
    record->Value = value;
    return action;
}

bool MInsertItemAction::commit()
{
    auto object = getObject();
    auto* container = containerOf(object);
    return container && container->insert(getIndexValue(), getKeyValue(), getValue());
}

// Removes by key, not by the stored index, so the key must name the same item again. Undoing
// newest first ensures this for vectors: an item inserted under "2" moves to "3" after an insert
// at 0, and is back at "2" once that later insert is undone.
bool MInsertItemAction::rollback()
{
    auto object = getObject();
    auto* container = containerOf(object);
    return container && container->remove(getKeyValue());
}

// Removal.

MRemoveItemAction::Shared MRemoveItemAction::Create(const MObject::Shared& object,
                                                    const MIndex::Shared& index, const std::string& key,
                                                    const MObject::Shared& oldValue)
{
    auto action = Create();
    auto* record = action->getPrivateMRemoveItemAction();
    record->Object = object;
    // May be null, which stays distinct from position 0 and is resolved only in rollback.
    record->Index = index;
    record->Key = MString::Create(key);
    record->OldValue = oldValue;
    return action;
}

bool MRemoveItemAction::commit()
{
    auto object = getObject();
    auto* container = containerOf(object);
    return container && container->remove(getKeyValue());
}

bool MRemoveItemAction::rollback()
{
    auto object = getObject();
    auto* container = containerOf(object);
    if (!container)
        return false;
    auto index = getIndex();
    // With a stored index of 1 the item returns to position 1; without one, a container now
    // holding three items takes it at 3. The count is read at undo time, not when the removal was
    // recorded.
    const uint64_t position = index ? index->getValue() : container->count();
    return container->insert(position, getKeyValue(), getOldValue());
}

// Scalar text.

MSetScalarAction::Shared MSetScalarAction::Create(const MObject::Shared& object,
                                                  const MString::Shared& oldValue,
                                                  const std::string& newValue)
{
    auto action = Create();
    auto* record = action->getPrivateMSetScalarAction();
    record->Object = object;
    // MTransaction passes null here only when the target is no scalar, and rollback then stops at
    // its scalar check before reading the text.
    record->OldValue = oldValue;
    record->NewValue = MString::Create(newValue);
    return action;
}

bool MSetScalarAction::commit()
{
    auto object = getObject();
    auto* scalar = scalarOf(object);
    return scalar && scalar->setString(getNewValueValue());
}

// Works on text alone: after a change from "5" to "7", commit sets "7" and this sets "5".
bool MSetScalarAction::rollback()
{
    auto object = getObject();
    auto* scalar = scalarOf(object);
    return scalar && scalar->setString(getOldValueValue());
}

} // namespace NReflection
