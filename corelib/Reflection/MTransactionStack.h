#pragma once

#include "Reflection/MTransaction.h"

#include <atomic>
#include <mutex>

namespace NReflection {

using MTransactionVectorBase = MVector<MTransaction>;

class MTransactionVector : public MTransactionVectorBase
{
    ZAVREK_CLASS(MTransactionVector, MTransactionVectorBase, ZAVREK_NO_FIELDS)
};

#define MTransactionStack_FIELDS(F, C)                                                                       \
    F(C, OBJECT, Transactions, MTransactionVector)                                                           \
    F(C, SCALAR, Current, MIndex)

// The bounded undo history of one root, oldest first, with "Current" the index of the newest applied
// transaction (NoCurrent when every transaction is undone).
//
// The stack lock guards the history inside one call only; it is never held from one call to the next.
// An open transaction is told by its flag instead: while one is open, another begin, undo and redo all
// answer false at once rather than wait for an edit that may never end. An open transaction joins the
// history only when its first action is recorded; one that records nothing is dropped when it closes. The
// lock is recursive because undo and redo run the containers' own operations, whose change notifications may
// ask this stack what it can do while it replays.
class MTransactionStack : public MCompound
{
    ZAVREK_CLASS(MTransactionStack, MCompound, MTransactionStack_FIELDS)

public:
    static constexpr uint64_t NoCurrent = 1500002;
    static constexpr uint64_t MaxTransactions = 30;

    bool initialize() override;

    bool handleChange(const MObject::Shared& source, const MObject::Shared& container, const std::string& key,
                      const MObject::Shared& item) override;
    bool handleInsert(const MObject::Shared& source, const MObject::Shared& container, uint64_t position,
                      const std::string& key, const MObject::Shared& item) override;
    bool handleRemove(const MObject::Shared& source, const MObject::Shared& container, const std::string& key,
                      const MObject::Shared& item) override;

    bool beginTransaction(int64_t identifier);
    bool endTransaction(int64_t identifier);
    bool commitTransaction();
    bool rollbackTransaction();
    bool canCommitTransaction();
    bool canRollbackTransaction();
    // The open transaction while an edit is under way, recorded into or not; else the newest applied one.
    MTransaction::Shared getCurrentTransaction();
    // The replay claim of this history: false when an undo or redo of it runs already.
    bool beginReplay() { return !m_replaying.exchange(true, std::memory_order_acq_rel); }
    void endReplay() { m_replaying.store(false, std::memory_order_release); }
    bool isReplaying() const { return m_replaying.load(std::memory_order_acquire); }
    bool addTransaction(const MTransaction::Shared& transaction);
    bool removeFirstTransaction();
    bool removeLastTransaction();

    // Recording: only while a current transaction exists, is not replaying and the changed object is
    // transactionable; the current transaction decides whether it is open to take the action. A new value
    // whose action it takes becomes transactionable too, so that its own changes are recorded later.
    bool addSetItemAction(const MObject::Shared& container, const std::string& key,
                          const MObject::Shared& newValue);
    bool addSetItemAction(const MObject::Shared& container, const std::string& key,
                          const MObject::Shared& oldValue, const MObject::Shared& newValue);
    bool addInsertItemAction(const MObject::Shared& container, uint64_t index, const std::string& key,
                             const MObject::Shared& value);
    bool addRemoveItemAction(const MObject::Shared& container, const std::string& key);
    bool addSetScalarAction(const MObject::Shared& scalar, const std::string& newValue);

    // Each stack has its own lock; a copy shares the history but not the lock.
    void copyMembers(const MTransactionStack&) {}

private:
    uint64_t transactionCount() const;
    bool hasCurrent() const;
    MTransaction::Shared current() const;
    MTransaction::Shared next() const;
    MTransaction::Shared recordingTransaction(const MObject::Shared& container);
    static bool markRecorded(bool recorded, const MObject::Shared& value);
    bool isEditOpen() const;
    // Files the open transaction that has just got its first action: the redo tail goes, then the
    // transaction becomes the current one.
    void enterPending();

    std::recursive_mutex m_lock;
    std::atomic<bool> m_replaying{false};
    // Opened, with nothing recorded yet: not in the history.
    MTransaction::Shared m_pending;
};

} // namespace NReflection
