#include "Reflection/MTransaction.h"

#include "Reflection/ClassDefinition.h"
#include "Reflection/MCollection.h"

namespace NReflection {

ZAVREK_DEFINE_CONTAINER_CLASS(MTransactionActionVector)
ZAVREK_DEFINE_CLASS(MTransaction, "MCompound", MTransaction_FIELDS, type->setIsTransactionable(false);)

namespace {

// The key object a record of a change to the container keeps: the container's shared one where it has
// one (a field's name), else a text object of its own.
MString::Shared recordedKey(const MObject::Shared& object, const std::string& key)
{
    auto* container = object ? object->containerPart() : nullptr;
    auto shared = container ? container->sharedKeyObject(key) : nullptr;
    return shared ? shared : MString::Create(key);
}

} // namespace

bool MTransaction::initialize()
{
    MCompound::initialize();
    setIsTransactionable(false);
    setNotifyAll(false);
    auto actions = MTransactionActionVector::Create();
    actions->setIsTransactionable(false);
    actions->setNotifyAll(false);
    // Written directly: a transaction is built while recording runs, and its own history needs none.
    getPrivateMTransaction()->Actions = actions;
    if (auto self = weak_from_this().lock())
        actions->setOwner(self);
    m_open = false;
    m_busy = false;
    m_state = Applied;
    m_identifier = 0;
    return true;
}

void MTransaction::copyMembers(const MTransaction& other)
{
    m_identifier = other.getIdentifier();
    m_state = other.getState();
    m_open = false;
    m_busy = false;
}

bool MTransaction::commit()
{
    return replay(true);
}
bool MTransaction::rollback()
{
    return replay(false);
}

bool MTransaction::replay(bool forward)
{
    std::lock_guard<std::mutex> lock(m_actionLock);
    m_state = forward ? Applied : Undone;
    m_busy = true;
    struct BusyReset
    {
        std::atomic<bool>& busy;
        ~BusyReset() { busy = false; }
    } reset{m_busy};

    bool result = true;
    auto actions = getActions();
    const uint64_t count = actions ? actions->getItemCount() : 0;
    for (uint64_t i = 0; i < count; ++i) {
        auto action = actions->getItem(forward ? i : count - 1 - i);
        const bool done = action && (forward ? action->commit() : action->rollback());
        result = result && done;
    }
    return result;
}

bool MTransaction::append(const MTransactionAction::Shared& action)
{
    auto actions = getActions();
    if (!actions)
        return false;
    // The action is new and held by nothing else, so it cannot lie above the list: it takes the list as
    // owner without the walk up the list's owners that storing it would make to refuse a cycle.
    const bool linked = action->setOwnerOfNewObject(actions);
    if (actions->addItem(action))
        return true;
    if (linked)
        action->unsetOwner(actions);
    return false;
}

bool MTransaction::addSetItemAction(const MObject::Shared& container, const std::string& key,
                                    const MObject::Shared& newValue)
{
    if (!isOpen())
        return false;
    std::lock_guard<std::mutex> lock(m_actionLock);
    if (isBusy())
        return false;
    // Callers record before they change anything, so this is the value the change replaces.
    auto* items = MTransactionAction::containerOf(container);
    MObject::Shared oldValue = items ? items->get(key) : nullptr;
    return append(MUpdateItemAction::Create(container, recordedKey(container, key), oldValue, newValue));
}

bool MTransaction::addSetItemAction(const MObject::Shared& container, const std::string& key,
                                    const MObject::Shared& oldValue, const MObject::Shared& newValue)
{
    if (!isOpen())
        return false;
    std::lock_guard<std::mutex> lock(m_actionLock);
    if (isBusy())
        return false;
    return append(MUpdateItemAction::Create(container, recordedKey(container, key),
                                            MTransactionAction::containerOf(container) ? oldValue : nullptr,
                                            newValue));
}

bool MTransaction::addInsertItemAction(const MObject::Shared& container, uint64_t index,
                                       const std::string& key, const MObject::Shared& value)
{
    if (!isOpen())
        return false;
    std::lock_guard<std::mutex> lock(m_actionLock);
    if (isBusy())
        return false;
    return append(MInsertItemAction::Create(container, index, key, value));
}

bool MTransaction::addRemoveItemAction(const MObject::Shared& container, const std::string& key)
{
    if (!isOpen())
        return false;
    std::lock_guard<std::mutex> lock(m_actionLock);
    if (isBusy())
        return false;
    MIndex::Shared index;
    MObject::Shared oldValue;
    if (auto* items = MTransactionAction::containerOf(container)) {
        uint64_t position = 0;
        if (items->index(key, position))
            index = MIndex::Create(position);
        oldValue = items->get(key);
    }
    return append(MRemoveItemAction::Create(container, index, key, oldValue));
}

bool MTransaction::addSetScalarAction(const MObject::Shared& scalar, const std::string& newValue)
{
    if (!isOpen())
        return false;
    std::lock_guard<std::mutex> lock(m_actionLock);
    if (isBusy())
        return false;
    auto* value = MTransactionAction::scalarOf(scalar);
    return append(
        MSetScalarAction::Create(scalar, value ? MString::Create(value->getString()) : nullptr, newValue));
}

} // namespace NReflection
