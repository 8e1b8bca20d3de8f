#pragma once

#include "Reflection/MObject.h"

#include <atomic>
#include <map>
#include <mutex>

namespace NReflection {

class MTransactionStack;

// The undo and redo layer: one transaction stack per root object on which transactions are opened.
// Every container change and field setter reports to the recording entry points just before it changes
// anything; the change is recorded when a stack is found from the changed object up its owner chain
// through transactionable objects only, and that stack has an open transaction.
//
// A stack is filed under its root's address together with a weak reference to the root: a root that
// dies without clearTransactions leaves an entry that is recognised as dead and dropped, so an object
// that is later made at the same address never sees another object's history.
//
// Recording belongs to each history: while an undo or redo of one stack replays, the entry points that
// reach that stack answer true and record nothing, and a second undo or redo of it answers false; every
// other history records as usual, on any thread.
class MTransactionManager : public MObject
{
    ZAVREK_CLASS(MTransactionManager, MObject, ZAVREK_NO_FIELDS)

public:
    ~MTransactionManager() override;

    // The manager lives until the process ends: objects destroyed at exit may still report changes.
    static const Shared& Singleton();
    bool initialize() override;
    // Whether changes of the object reach a history that is not replaying.
    bool isRecording(const MObject::Shared& object) const;

    bool createTransactionStack(const MObject::Shared& object);
    MObject::Shared getTransactionStack(const MObject::Shared& object) const;
    // Whether the object itself is a root with a stack; a stack of an owner does not count.
    bool hasTransactions(const MObject::Shared& object) const;
    bool clearTransactions(MObject* object);

    bool beginTransaction(const MObject::Shared& object, int64_t identifier);
    bool endTransaction(const MObject::Shared& object, int64_t identifier);
    bool rollbackTransaction(const MObject::Shared& object);
    bool commitTransaction(const MObject::Shared& object);
    bool canRollbackTransaction(const MObject::Shared& object) const;
    bool canCommitTransaction(const MObject::Shared& object) const;

    // Recording entry points; callers call them before the change, so the old state can be read.
    bool addSetItemAction(const MObject::Shared& object, const std::string& key, const MObject::Shared& item);
    bool addSetItemAction(const MObject::Shared& object, const std::string& key,
                          const MObject::Shared& oldItem, const MObject::Shared& newItem);
    bool addInsertItemAction(const MObject::Shared& object, uint64_t position, const std::string& key,
                             const MObject::Shared& item);
    bool addRemoveItemAction(const MObject::Shared& object, const std::string& key);
    bool addSetScalarAction(const MObject::Shared& scalar, const std::string& text);

    // A copy files the same stacks; each manager keeps its own lock.
    void copyMembers(const MTransactionManager& other);

private:
    struct StackEntry
    {
        std::weak_ptr<MObject> root;
        std::shared_ptr<MTransactionStack> stack;
    };
    using StackMap = std::map<uintptr_t, StackEntry>;

    class VisitedObjects;
    std::shared_ptr<MTransactionStack> findTransactionStack(const MObject::Shared& object) const;
    std::shared_ptr<MTransactionStack> searchStack(const MObject::Shared& object,
                                                   VisitedObjects& visited) const;
    std::shared_ptr<MTransactionStack> stackFiledUnder(const MObject::Shared& object) const;
    bool replay(const MObject::Shared& object, bool forward);

    // Guards the map only, for the length of a look-up or an update; no other lock is taken under it
    // and no object code runs under it.
    mutable std::mutex m_stacksLock;
    mutable StackMap m_stacks;
};

} // namespace NReflection
