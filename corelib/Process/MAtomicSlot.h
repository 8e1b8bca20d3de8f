#pragma once

// Members that the engine's worker threads read while another thread replaces them: a parameter's value,
// a runnable's Enabled switch, a process's thread object, the codes of the controllers.

#include "Reflection/ClassMacros.h"
#include "Reflection/MContainer.h"
#include "Reflection/MTransactionManager.h"

#include <atomic>
#include <memory>
#include <utility>

namespace NProcess {

// A shared pointer that one thread may replace while others read it. A reader always gets either the old
// or the new object, never a torn pointer, and the object it got stays alive while it holds it. Copying
// the slot (as copying a private record does) copies the pointer.
template <class T> class MAtomicSlot
{
public:
    MAtomicSlot() = default;
    MAtomicSlot(const MAtomicSlot& other) : m_pointer(other.load()) {}
    MAtomicSlot& operator=(const MAtomicSlot& other)
    {
        if (this != &other)
            store(other.load());
        return *this;
    }

    std::shared_ptr<T> load() const { return std::atomic_load(&m_pointer); }
    void store(std::shared_ptr<T> value) { std::atomic_store(&m_pointer, std::move(value)); }
    // Stores the value only while the slot still holds the expected object; on failure expected is the
    // object the slot holds.
    bool compareExchange(std::shared_ptr<T>& expected, std::shared_ptr<T> value)
    {
        return std::atomic_compare_exchange_strong(&m_pointer, &expected, std::move(value));
    }

private:
    std::shared_ptr<T> m_pointer;
};

// A plain value read and written atomically, which a private record can copy.
template <class T> class MAtomicValue
{
public:
    MAtomicValue() = default;
    MAtomicValue(T value) : m_value(value) {}
    MAtomicValue(const MAtomicValue& other) : m_value(other.load()) {}
    MAtomicValue& operator=(const MAtomicValue& other)
    {
        store(other.load());
        return *this;
    }

    T load() const { return m_value.load(std::memory_order_acquire); }
    void store(T value) { m_value.store(value, std::memory_order_release); }
    T exchange(T value) { return m_value.exchange(value, std::memory_order_acq_rel); }
    bool compareExchange(T& expected, T value)
    {
        return m_value.compare_exchange_strong(expected, value, std::memory_order_acq_rel);
    }

private:
    std::atomic<T> m_value{};
};

// The setter steps of a reflected member (owner, undo record, notification), for the member forms that
// the generic container setter does not know.
struct MFieldStore
{
    // A member read by other threads: stored atomically.
    template <class T>
    static bool atomic(NReflection::MContainer& container, const std::string& key, MAtomicSlot<T>& slot,
                       const std::shared_ptr<T>& value)
    {
        NReflection::MObject::Shared old = slot.load();
        if (container.isNoEdit(old.get(), value.get()))
            return true;
        if (container.isShared())
            container.beforeSetItem(key, value);
        slot.store(value);
        container.private_onItemSet(key, old, value);
        return true;
    }

    // A weak member that is no registered field: the generic setter would make the container the owner
    // of the object it only refers to, so this records and notifies without touching the owner.
    template <class T>
    static bool reference(NReflection::MContainer& container, const std::string& key, std::weak_ptr<T>& slot,
                          const std::shared_ptr<T>& value)
    {
        NReflection::MObject::Shared old = slot.lock();
        if (container.isNoEdit(old.get(), value.get()))
            return true;
        if (container.isShared())
            NReflection::MTransactionManager::Singleton()->addSetItemAction(container.shared_from_this(), key,
                                                                            value);
        slot = value;
        container.private_onItemSet(key, old, value);
        return true;
    }
};

} // namespace NProcess

// The field kinds ATOMIC (a scalar value, with value accessors) and ATOMIC_OBJECT (any object) of the
// member family: the slot is an MAtomicSlot, so a worker may read the field while the user interface
// thread sets it. A class with such fields brings the store with ZAVREK_ATOMIC_FIELD_STORE.
#define ZAVREK_SLOT_ATOMIC(T) NProcess::MAtomicSlot<T>
#define ZAVREK_SLOT_ATOMIC_OBJECT(T) NProcess::MAtomicSlot<T>
#define ZAVREK_VALUE_DECL_ATOMIC(Name, T) ZAVREK_VALUE_DECL_SCALAR(Name, T)
#define ZAVREK_VALUE_DECL_ATOMIC_OBJECT(Name, T)
#define ZAVREK_VALUE_DEF_ATOMIC(Cls, Name, T)                                                                \
    T::ValueType Cls::get##Name##Value() const                                                               \
    {                                                                                                        \
        const auto slot = getPrivate##Cls()->Name.load();                                                    \
        return slot ? slot->getValue() : T::ValueType();                                                     \
    }                                                                                                        \
    bool Cls::set##Name##Value(const T::ValueType& value)                                                    \
    {                                                                                                        \
        return set##Name(T::Create(value));                                                                  \
    }
#define ZAVREK_VALUE_DEF_ATOMIC_OBJECT(Cls, Name, T)

#define ZAVREK_ATOMIC_FIELD_STORE                                                                            \
    using NReflection::MContainer::storeField;                                                               \
    template <class T>                                                                                       \
    bool storeField(const std::string& key, NProcess::MAtomicSlot<T>& slot, const std::shared_ptr<T>& value) \
    {                                                                                                        \
        return NProcess::MFieldStore::atomic(*this, key, slot, value);                                       \
    }

namespace NReflection {
namespace detail {

template <class T> std::shared_ptr<T> readSlot(const NProcess::MAtomicSlot<T>& slot)
{
    return slot.load();
}

template <class T> bool storeChecked(NProcess::MAtomicSlot<T>& slot, const std::shared_ptr<MObject>& value)
{
    auto typed = std::dynamic_pointer_cast<T>(value);
    if (value && !typed)
        return false;
    slot.store(typed);
    return true;
}

} // namespace detail
} // namespace NReflection
