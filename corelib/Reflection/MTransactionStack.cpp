/*
 * Keeps one history of edits as a list of transactions plus an index, and turns reported changes
 * into actions of the transaction under way. beginTransaction only sets a transaction aside as
 * pending; the first change that passes recordingTransaction moves it into the list through
 * enterPending and addTransaction, and endTransaction closes it. Undo and redo replay one
 * transaction and move the index by one; the undone tail stays until a new edit cuts it off. The
 * private position helpers rely on their caller holding the lock.
 */
#include "Reflection/MTransactionStack.h"

#include "Reflection/ClassDefinition.h"
#include "Reflection/MCollection.h"

namespace NReflection {

ZAVREK_DEFINE_CONTAINER_CLASS(MTransactionVector)
ZAVREK_DEFINE_CLASS(MTransactionStack, "MCompound", MTransactionStack_FIELDS)

bool MTransactionStack::initialize()
{
    MCompound::initialize();
    setIsTransactionable(false);
    setNotifyAll(false);
    auto transactions = MTransactionVector::Create();
    // Index 0 on an empty list names no transaction, since hasCurrent then tests 0 < 0.
    auto position = MIndex::Create(0);
    // Written directly: stacks are made while recording runs, and the history itself is never recorded.
    auto* record = getPrivateMTransactionStack();
    record->Transactions = transactions;
    record->Current = position;
    // weak_from_this yields nothing unless a shared_ptr already holds the stack; the parts then
    // get no owner here.
    if (auto self = weak_from_this().lock()) {
        transactions->setOwner(self);
        position->setOwner(self);
    }
    for (MObject* part : {static_cast<MObject*>(transactions.get()), static_cast<MObject*>(position.get())}) {
        part->setIsTransactionable(false);
        part->setNotifyAll(false);
    }
    return true;
}

// Like the two handlers below, this only tells the observers and answers false; the history is not
// touched.
bool MTransactionStack::handleChange(const MObject::Shared& source, const MObject::Shared& container,
                                     const std::string& key, const MObject::Shared& item)
{
    notifyChangeObservers(source, container, key, item);
    return false;
}

bool MTransactionStack::handleInsert(const MObject::Shared& source, const MObject::Shared& container,
                                     uint64_t position, const std::string& key, const MObject::Shared& item)
{
    notifyInsertObservers(source, container, position, key, item);
    return false;
}

bool MTransactionStack::handleRemove(const MObject::Shared& source, const MObject::Shared& container,
                                     const std::string& key, const MObject::Shared& item)
{
    notifyRemoveObservers(source, container, key, item);
    return false;
}

// Derived positions; callers hold the lock.

uint64_t MTransactionStack::transactionCount() const
{
    auto transactions = getTransactions();
    return transactions ? transactions->getItemCount() : 0;
}

// NoCurrent is far above MaxTransactions, so one comparison covers an empty list, a fully undone
// history and an index past the end.
bool MTransactionStack::hasCurrent() const
{
    return getCurrentValue() < transactionCount();
}

MTransaction::Shared MTransactionStack::current() const
{
    return hasCurrent() ? getTransactions()->getItem(getCurrentValue()) : nullptr;
}

// The transaction a redo would take. With three transactions, NoCurrent gives item 0, index 1
// gives item 2, and index 2 gives null.
MTransaction::Shared MTransactionStack::next() const
{
    const uint64_t count = transactionCount();
    const uint64_t position = getCurrentValue();
    if (count >= 1 && position == NoCurrent)
        return getTransactions()->getItem(0);
    if (position < count && position + 1 < count)
        return getTransactions()->getItem(position + 1);
    return nullptr;
}

// History.

MTransaction::Shared MTransactionStack::getCurrentTransaction()
{
    std::lock_guard<std::recursive_mutex> lock(m_lock);
    return m_pending ? m_pending : current();
}

// An edit is open in two forms: pending with nothing recorded, or in the list as the current
// transaction with its open flag set. Both need testing, since enterPending empties m_pending
// while the edit goes on.
bool MTransactionStack::isEditOpen() const
{
    if (m_pending)
        return true;
    auto open = current();
    return open && open->isOpen();
}

bool MTransactionStack::beginTransaction(int64_t identifier)
{
    std::lock_guard<std::recursive_mutex> lock(m_lock);
    // A nested bracket: its changes join the open transaction.
    if (isEditOpen())
        return false;
    // The transaction enters the history with its first action: an edit that changes nothing (a copy to
    // the clipboard, a rename to the same name) leaves neither an undo step nor a cut-off redo.
    auto transaction = MTransaction::Create();
    transaction->setIdentifier(identifier);
    transaction->open();
    m_pending = transaction;
    return true;
}

void MTransactionStack::enterPending()
{
    // Emptied as the transaction is filed; left set, it would be filed again with the next change.
    auto transaction = std::move(m_pending);
    m_pending.reset();
    // A new edit makes the undone transactions unreachable for redo.
    if (hasCurrent()) {
        // The number to drop is worked out once, before the list shrinks: 5 transactions and index
        // 1 give 5 - 1 - 1 = 3, so items 4, 3 and 2 go and the index stays. hasCurrent ensures the
        // unsigned subtraction cannot wrap.
        for (uint64_t n = transactionCount() - getCurrentValue() - 1; n > 0; --n)
            removeLastTransaction();
    } else if (getCurrentValue() == NoCurrent) {
        while (transactionCount() > 0)
            removeLastTransaction();
    }
    addTransaction(transaction);
}

// Answers true on every path, also when the identifier matches nothing. After a begin with 7 and a
// refused nested begin with 9, ending 9 leaves the transaction open and ending 7 closes it.
bool MTransactionStack::endTransaction(int64_t identifier)
{
    std::lock_guard<std::recursive_mutex> lock(m_lock);
    if (m_pending) {
        if (m_pending->getIdentifier() == identifier) {
            m_pending->close();
            m_pending.reset();
        }
        return true;
    }
    auto open = current();
    if (open && open->isOpen() && open->getIdentifier() == identifier)
        open->close();
    return true;
}

bool MTransactionStack::addTransaction(const MTransaction::Shared& transaction)
{
    if (!transaction)
        return false;
    std::lock_guard<std::recursive_mutex> lock(m_lock);
    while (transactionCount() >= MaxTransactions)
        removeFirstTransaction();
    // The count is read before the item is added, so it is the place the new transaction takes: a
    // full list of 30 first drops its oldest, then the index becomes 29.
    setCurrentValue(transactionCount());
    return getTransactions()->addItem(transaction);
}

bool MTransactionStack::removeFirstTransaction()
{
    std::lock_guard<std::recursive_mutex> lock(m_lock);
    const uint64_t count = transactionCount();
    if (count == 0)
        return false;
    // The later items slide down by one, so the index follows its transaction: 4 becomes 3. Zero
    // is left alone because lowering it would wrap.
    if (hasCurrent() && getCurrentValue() != 0)
        setCurrentValue(getCurrentValue() - 1);
    getTransactions()->removeItem(0);
    if (transactionCount() == 0)
        setCurrentValue(NoCurrent);
    // Tells whether transactions remain, not whether one was removed: taking out the only one
    // answers false.
    return transactionCount() > 0;
}

bool MTransactionStack::removeLastTransaction()
{
    std::lock_guard<std::recursive_mutex> lock(m_lock);
    const uint64_t count = transactionCount();
    if (count == 0)
        return false;
    // The index steps back only when its own transaction is the one going. A single transaction is
    // excluded because count - 2 would wrap; the emptied list gets NoCurrent below.
    if (hasCurrent() && getCurrentValue() == count - 1 && count != 1)
        setCurrentValue(count - 2);
    getTransactions()->removeItem(count - 1);
    if (transactionCount() == 0)
        setCurrentValue(NoCurrent);
    return transactionCount() > 0;
}

// Undo and redo. An open transaction is still being edited: it can be neither undone nor followed by a
// redo, and the answer comes at once.

bool MTransactionStack::rollbackTransaction()
{
    std::lock_guard<std::recursive_mutex> lock(m_lock);
    auto transaction = current();
    if (m_pending || !transaction || transaction->isOpen() ||
        transaction->getState() != MTransaction::Applied)
        return false;
    const bool result = transaction->rollback();
    // The index moves even when the replay reports failure, so false means either a refusal that
    // moved nothing or a failed replay already stepped over. Index 2 becomes 1, and 0 becomes
    // NoCurrent.
    const uint64_t position = getCurrentValue();
    setCurrentValue(position == 0 ? NoCurrent : position - 1);
    return result;
}

bool MTransactionStack::commitTransaction()
{
    std::lock_guard<std::recursive_mutex> lock(m_lock);
    if (isEditOpen())
        return false;
    auto transaction = next();
    if (!transaction || transaction->getState() != MTransaction::Undone)
        return false;
    const bool result = transaction->commit();
    // The index lands on the transaction that next() gave: 1 becomes 2, and NoCurrent becomes 0
    // instead of being counted up.
    const uint64_t position = getCurrentValue();
    setCurrentValue(position == NoCurrent ? 0 : position + 1);
    return result;
}

// Tests the same conditions as rollbackTransaction; the two must change together, or an undo is
// offered and then refused.
bool MTransactionStack::canRollbackTransaction()
{
    std::lock_guard<std::recursive_mutex> lock(m_lock);
    auto transaction = current();
    return !m_pending && transaction && !transaction->isOpen() &&
           transaction->getState() == MTransaction::Applied;
}

bool MTransactionStack::canCommitTransaction()
{
    std::lock_guard<std::recursive_mutex> lock(m_lock);
    if (isEditOpen())
        return false;
    auto transaction = next();
    return transaction && transaction->getState() == MTransaction::Undone;
}

// Recording.

MTransaction::Shared MTransactionStack::recordingTransaction(const MObject::Shared& container)
{
    std::lock_guard<std::recursive_mutex> lock(m_lock);
    // Checked before the pending transaction is filed, so a change to an object kept out of undo
    // does not cut off the redo tail.
    if (!container || !container->isTransactionable())
        return nullptr;
    if (m_pending)
        enterPending();
    auto transaction = current();
    if (!transaction || transaction->isBusy())
        return nullptr;
    return transaction;
}

// A value whose storing the history took becomes transactionable, so that its own later changes are
// recorded with it. A value stored while no transaction is open keeps its bit: nothing in the history
// refers to it, and an object kept out of undo (a command, a context) must stay out whatever edits came
// before.
bool MTransactionStack::markRecorded(bool recorded, const MObject::Shared& value)
{
    if (recorded && value)
        value->setIsTransactionable(true);
    return recorded;
}

bool MTransactionStack::addSetItemAction(const MObject::Shared& container, const std::string& key,
                                         const MObject::Shared& newValue)
{
    auto transaction = recordingTransaction(container);
    return transaction && markRecorded(transaction->addSetItemAction(container, key, newValue), newValue);
}

// Only the new value is marked; the old one keeps its bit.
bool MTransactionStack::addSetItemAction(const MObject::Shared& container, const std::string& key,
                                         const MObject::Shared& oldValue, const MObject::Shared& newValue)
{
    auto transaction = recordingTransaction(container);
    return transaction &&
           markRecorded(transaction->addSetItemAction(container, key, oldValue, newValue), newValue);
}

bool MTransactionStack::addInsertItemAction(const MObject::Shared& container, uint64_t index,
                                            const std::string& key, const MObject::Shared& value)
{
    auto transaction = recordingTransaction(container);
    return transaction && markRecorded(transaction->addInsertItemAction(container, index, key, value), value);
}

bool MTransactionStack::addRemoveItemAction(const MObject::Shared& container, const std::string& key)
{
    auto transaction = recordingTransaction(container);
    return transaction && transaction->addRemoveItemAction(container, key);
}

// The scalar takes the container's place in the check, so its own transactionable bit decides. The
// new value is text, which leaves no object to mark.
bool MTransactionStack::addSetScalarAction(const MObject::Shared& scalar, const std::string& newValue)
{
    auto transaction = recordingTransaction(scalar);
    return transaction && transaction->addSetScalarAction(scalar, newValue);
}

} // namespace NReflection
