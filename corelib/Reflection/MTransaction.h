#pragma once

#include "Reflection/MTransactionAction.h"
#include "Reflection/MVector.h"

#include <atomic>
#include <mutex>

namespace NReflection {

using MTransactionActionVectorBase = MVector<MTransactionAction>;

class MTransactionActionVector : public MTransactionActionVectorBase
{
    ZAVREK_CLASS(MTransactionActionVector, MTransactionActionVectorBase, ZAVREK_NO_FIELDS)
};

#define MTransaction_FIELDS(F, C) F(C, OBJECT, Actions, MTransactionActionVector)

// One undoable unit: the actions recorded while it was open, in recording order.
//
// "Open" is a flag, not a held lock: an edit that never closes its transaction must not leave anything
// locked between calls. The action lock is only held inside one call (adding an action, or the whole
// of commit or rollback), so recording from several threads into one open transaction is safe.
class MTransaction : public MCompound
{
    ZAVREK_CLASS(MTransaction, MCompound, MTransaction_FIELDS)

public:
    enum State : int32_t { Applied = 0, Undone = 1 };

    bool initialize() override;

    bool isOpen() const { return m_open.load(std::memory_order_acquire); }
    void open() { m_open.store(true, std::memory_order_release); }
    void close() { m_open.store(false, std::memory_order_release); }
    bool isBusy() const { return m_busy.load(std::memory_order_acquire); }
    int64_t getIdentifier() const { return m_identifier.load(std::memory_order_relaxed); }
    void setIdentifier(int64_t identifier) { m_identifier.store(identifier, std::memory_order_relaxed); }
    int32_t getState() const { return m_state.load(std::memory_order_acquire); }

    // Redo: every action in recorded order. Undo: every action newest first, so that a later change of
    // the same item is taken back before an earlier one. A failing action does not stop the others; the
    // state changes all the same and the answer is false.
    bool commit();
    bool rollback();

    // Recording; each answers whether an action was appended (false while closed or busy).
    bool addSetItemAction(const MObject::Shared& container, const std::string& key,
                          const MObject::Shared& newValue);
    bool addSetItemAction(const MObject::Shared& container, const std::string& key,
                          const MObject::Shared& oldValue, const MObject::Shared& newValue);
    bool addInsertItemAction(const MObject::Shared& container, uint64_t index, const std::string& key,
                             const MObject::Shared& value);
    bool addRemoveItemAction(const MObject::Shared& container, const std::string& key);
    bool addSetScalarAction(const MObject::Shared& scalar, const std::string& newValue);

    // A copy takes over the identifier and the state; it is closed and owns its own locks.
    void copyMembers(const MTransaction& other);

private:
    bool replay(bool forward);
    bool append(const MTransactionAction::Shared& action);

    std::atomic<bool> m_open{false};
    std::atomic<bool> m_busy{false};
    std::atomic<int64_t> m_identifier{0};
    std::atomic<int32_t> m_state{Applied};
    std::mutex m_actionLock;
};

} // namespace NReflection
