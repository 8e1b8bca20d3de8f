#include "Reflection/MTransactionManager.h"

#include "Reflection/MContainer.h"
#include "Reflection/MTransactionStack.h"

#include <unordered_set>
#include <vector>

namespace NReflection {

namespace {

uintptr_t addressOf(const MObject* object)
{
    return reinterpret_cast<uintptr_t>(object);
}

// Identity by control block: a dead root never matches, even when a new object took its address.
bool sameObject(const std::weak_ptr<MObject>& filed, const MObject::Shared& object)
{
    return !filed.owner_before(object) && !object.owner_before(filed);
}

} // namespace

// Owner chains are short: a scan of a few inline slots is cheaper than a set, which takes over only for
// an unusually deep chain.
class MTransactionManager::VisitedObjects
{
public:
    // False when the object was visited already.
    bool insert(const MObject* object)
    {
        if (m_overflow)
            return m_overflow->insert(object).second;
        for (std::size_t i = 0; i < m_count; ++i)
            if (m_inline[i] == object)
                return false;
        if (m_count < InlineSlots) {
            m_inline[m_count++] = object;
            return true;
        }
        m_overflow = std::make_unique<std::unordered_set<const MObject*>>(m_inline, m_inline + m_count);
        return m_overflow->insert(object).second;
    }

private:
    static constexpr std::size_t InlineSlots = 16;
    const MObject* m_inline[InlineSlots] = {};
    std::size_t m_count = 0;
    std::unique_ptr<std::unordered_set<const MObject*>> m_overflow;
};

// The manager is no type of its own: it answers the type of every plain object.
std::shared_ptr<MType> MTransactionManager::Class()
{
    return MObject::Class();
}

MTransactionManager::~MTransactionManager() = default;

const MTransactionManager::Shared& MTransactionManager::Singleton()
{
    // Never destroyed: objects released by other static destructors at exit may still report changes.
    static const Shared* manager = new Shared(Create());
    return *manager;
}

bool MTransactionManager::initialize()
{
    MObject::initialize();
    setIsTransactionable(false);
    setNotifyAll(false);
    return true;
}

void MTransactionManager::copyMembers(const MTransactionManager& other)
{
    StackMap stacks;
    {
        std::lock_guard<std::mutex> lock(other.m_stacksLock);
        stacks = other.m_stacks;
    }
    std::lock_guard<std::mutex> lock(m_stacksLock);
    m_stacks.swap(stacks);
}

// Stacks by root.

std::shared_ptr<MTransactionStack> MTransactionManager::stackFiledUnder(const MObject::Shared& object) const
{
    // Declared before the lock so that a dropped history is released after the lock is given back.
    std::shared_ptr<MTransactionStack> discarded;
    std::lock_guard<std::mutex> lock(m_stacksLock);
    auto found = m_stacks.find(addressOf(object.get()));
    if (found == m_stacks.end())
        return nullptr;
    if (sameObject(found->second.root, object))
        return found->second.stack;
    if (found->second.root.expired()) {
        discarded = std::move(found->second.stack);
        m_stacks.erase(found);
    }
    return nullptr;
}

std::shared_ptr<MTransactionStack>
MTransactionManager::findTransactionStack(const MObject::Shared& object) const
{
    // Most changes are made to objects outside every history (new objects being set up, the lists a query
    // makes): they are answered without setting up the walk.
    if (!object || !object->isTransactionable())
        return nullptr;
    if (!object->hasTransactions() && !object->hasHolders() && !object->getOwner())
        return nullptr;
    VisitedObjects visited;
    return searchStack(object, visited);
}

std::shared_ptr<MTransactionStack> MTransactionManager::searchStack(const MObject::Shared& object,
                                                                    VisitedObjects& visited) const
{
    // Only object bits and owner links are read on the way up: types call in here while the registry
    // that would answer getType is still being built.
    std::size_t walked = 0;
    for (MObject::Shared current = object; current; current = current->getOwner()) {
        if (!current->isTransactionable())
            return nullptr;
        // The bit is set on every object a stack is filed for, and saves a map look-up at every other level.
        if (current->hasTransactions())
            if (auto stack = stackFiledUnder(current))
                return stack;
        if (!visited.insert(current.get()))
            break;
        ++walked;
    }
    // The owner chain ends outside every history (an owner that died or was taken out of its tree):
    // the objects on it may live on in other containers that hold them, and their changes belong there.
    MObject::Shared current = object;
    for (std::size_t step = 0; step < walked && current; ++step, current = current->getOwner()) {
        if (!current->hasHolders())
            continue;
        for (const auto& holder : current->getHolders()) {
            auto* container = dynamic_cast<MContainer*>(holder.get());
            if (container && container->holdsItem(current.get()))
                if (auto stack = searchStack(holder, visited))
                    return stack;
        }
    }
    return nullptr;
}

bool MTransactionManager::createTransactionStack(const MObject::Shared& object)
{
    if (!object || stackFiledUnder(object))
        return false;
    // Made outside the lock: building a stack may build its types, which report to this manager.
    auto stack = MTransactionStack::Create();
    std::vector<std::shared_ptr<MTransactionStack>> discarded;
    {
        std::lock_guard<std::mutex> lock(m_stacksLock);
        for (auto entry = m_stacks.begin(); entry != m_stacks.end();) {
            if (entry->second.root.expired()) {
                discarded.push_back(std::move(entry->second.stack));
                entry = m_stacks.erase(entry);
            } else {
                ++entry;
            }
        }
        if (!m_stacks.emplace(addressOf(object.get()), StackEntry{object, stack}).second)
            return false;
    }
    object->setHasTransactions(true);
    // A root with a history now is where the objects it took before live.
    if (auto* container = object->containerPart())
        container->takeUpItems(false);
    return true;
}

MObject::Shared MTransactionManager::getTransactionStack(const MObject::Shared& object) const
{
    return object ? findTransactionStack(object) : nullptr;
}

bool MTransactionManager::hasTransactions(const MObject::Shared& object) const
{
    return object && object->hasTransactions() && stackFiledUnder(object) != nullptr;
}

bool MTransactionManager::clearTransactions(MObject* object)
{
    if (!object)
        return false;
    std::shared_ptr<MTransactionStack> discarded;
    {
        std::lock_guard<std::mutex> lock(m_stacksLock);
        auto found = m_stacks.find(addressOf(object));
        if (found != m_stacks.end()) {
            discarded = std::move(found->second.stack);
            m_stacks.erase(found);
        }
    }
    object->setHasTransactions(false);
    return true;
}

// Brackets.

bool MTransactionManager::isRecording(const MObject::Shared& object) const
{
    auto stack = object ? findTransactionStack(object) : nullptr;
    return stack && !stack->isReplaying();
}

bool MTransactionManager::beginTransaction(const MObject::Shared& object, int64_t identifier)
{
    if (!object)
        return false;
    // No stack for an object whose changes could never be recorded: it would only lie in the map.
    if (object->isTransactionable())
        createTransactionStack(object);
    auto stack = findTransactionStack(object);
    if (!stack)
        return false;
    return stack->isReplaying() || stack->beginTransaction(identifier);
}

bool MTransactionManager::endTransaction(const MObject::Shared& object, int64_t identifier)
{
    if (!object)
        return false;
    auto stack = findTransactionStack(object);
    if (!stack)
        return false;
    return stack->isReplaying() || stack->endTransaction(identifier);
}

// Undo and redo.

bool MTransactionManager::replay(const MObject::Shared& object, bool forward)
{
    if (!object)
        return false;
    try {
        // Held here, so that a notification that clears this root's history during the replay cannot
        // release the stack under it.
        auto stack = findTransactionStack(object);
        // Claimed atomically: an undo or redo of this history started from inside another one answers
        // false. Other histories go on recording meanwhile, on this thread and on others.
        if (!stack || !stack->beginReplay())
            return false;
        struct EndReplay
        {
            MTransactionStack& stack;
            ~EndReplay() { stack.endReplay(); }
        } end{*stack};
        return forward ? stack->commitTransaction() : stack->rollbackTransaction();
    } catch (...) {
        return false;
    }
}

bool MTransactionManager::rollbackTransaction(const MObject::Shared& object)
{
    return replay(object, false);
}
bool MTransactionManager::commitTransaction(const MObject::Shared& object)
{
    return replay(object, true);
}

bool MTransactionManager::canRollbackTransaction(const MObject::Shared& object) const
{
    auto stack = object ? findTransactionStack(object) : nullptr;
    return stack && stack->canRollbackTransaction();
}

bool MTransactionManager::canCommitTransaction(const MObject::Shared& object) const
{
    auto stack = object ? findTransactionStack(object) : nullptr;
    return stack && stack->canCommitTransaction();
}

// Recording.

bool MTransactionManager::addSetItemAction(const MObject::Shared& object, const std::string& key,
                                           const MObject::Shared& item)
{
    if (!object)
        return false;
    auto stack = findTransactionStack(object);
    if (!stack)
        return false;
    return stack->isReplaying() || stack->addSetItemAction(object, key, item);
}

bool MTransactionManager::addSetItemAction(const MObject::Shared& object, const std::string& key,
                                           const MObject::Shared& oldItem, const MObject::Shared& newItem)
{
    if (!object)
        return false;
    auto stack = findTransactionStack(object);
    if (!stack)
        return false;
    return stack->isReplaying() || stack->addSetItemAction(object, key, oldItem, newItem);
}

bool MTransactionManager::addInsertItemAction(const MObject::Shared& object, uint64_t position,
                                              const std::string& key, const MObject::Shared& item)
{
    if (!object)
        return false;
    auto stack = findTransactionStack(object);
    if (!stack)
        return false;
    return stack->isReplaying() || stack->addInsertItemAction(object, position, key, item);
}

bool MTransactionManager::addRemoveItemAction(const MObject::Shared& object, const std::string& key)
{
    if (!object)
        return false;
    auto stack = findTransactionStack(object);
    if (!stack)
        return false;
    return stack->isReplaying() || stack->addRemoveItemAction(object, key);
}

bool MTransactionManager::addSetScalarAction(const MObject::Shared& scalar, const std::string& text)
{
    if (!scalar)
        return false;
    auto stack = findTransactionStack(scalar);
    if (!stack)
        return false;
    return stack->isReplaying() || stack->addSetScalarAction(scalar, text);
}

} // namespace NReflection
