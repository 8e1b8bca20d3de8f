#pragma once

// Source-file half of the member family (see ClassMacros.h).

#include "Reflection/ClassMacros.h"
#include "Reflection/MContainer.h"
#include "Reflection/MField.h"
#include "Reflection/MObjectFactory.h"
#include "Reflection/MType.h"

#include <atomic>

namespace NReflection {
namespace detail {

template <class T> bool storeChecked(std::shared_ptr<T>& slot, const std::shared_ptr<MObject>& value)
{
    // A value of another class is refused: objects read from files must never be stored as if they
    // were of the declared class.
    T* typed = value ? dynamic_cast<T*>(value.get()) : nullptr;
    if (value && !typed)
        return false;
    slot = typed ? std::shared_ptr<T>(value, typed) : nullptr;
    return true;
}

template <class T> bool storeChecked(std::weak_ptr<T>& slot, const std::shared_ptr<MObject>& value)
{
    T* typed = value ? dynamic_cast<T*>(value.get()) : nullptr;
    if (value && !typed)
        return false;
    slot = typed ? std::shared_ptr<T>(value, typed) : nullptr;
    return true;
}

template <class T> std::shared_ptr<T> readSlot(const std::shared_ptr<T>& slot)
{
    return slot;
}
template <class T> std::shared_ptr<T> readSlot(const std::weak_ptr<T>& slot)
{
    return slot.lock();
}

// The name a field's value class is registered under, from the class as the source spells it.
inline std::string typeNameOf(const char* spelled)
{
    const std::string text(spelled);
    const std::size_t colon = text.rfind("::");
    return colon == std::string::npos ? text : text.substr(colon + 2);
}

} // namespace detail
} // namespace NReflection

// Every field gets the whole family of accessors, and a class of one source's own (in an unnamed namespace,
// so of internal linkage) may well leave some of them unused.
#define ZAVREK_VALUE_DEF_SCALAR(Cls, Name, T)                                                                \
    [[maybe_unused]] T::ValueType Cls::get##Name##Value() const                                              \
    {                                                                                                        \
        const auto& slot = getPrivate##Cls()->Name;                                                          \
        return slot ? slot->getValue() : T::ValueType();                                                     \
    }                                                                                                        \
    [[maybe_unused]] bool Cls::set##Name##Value(const T::ValueType& value)                                   \
    {                                                                                                        \
        return set##Name(T::Create(value));                                                                  \
    }
#define ZAVREK_VALUE_DEF_OBJECT(Cls, Name, T)
#define ZAVREK_VALUE_DEF_WEAK(Cls, Name, T)

#define ZAVREK_FIELD_DEF(Cls, kind, Name, T)                                                                 \
    [[maybe_unused]] std::shared_ptr<T> Cls::get##Name() const                                               \
    {                                                                                                        \
        return NReflection::detail::readSlot(getPrivate##Cls()->Name);                                       \
    }                                                                                                        \
    [[maybe_unused]] bool Cls::set##Name(const std::shared_ptr<T>& value)                                    \
    {                                                                                                        \
        return storeField(#Name, getPrivate##Cls()->Name, value);                                            \
    }                                                                                                        \
    std::shared_ptr<NReflection::MObject> Cls::private_get##Name(NReflection::MObject* const& object)        \
    {                                                                                                        \
        return NReflection::detail::readSlot(static_cast<Cls*>(object)->getPrivate##Cls()->Name);            \
    }                                                                                                        \
    bool Cls::private_set##Name(NReflection::MObject* const& object,                                         \
                                const std::shared_ptr<NReflection::MObject>& value)                          \
    {                                                                                                        \
        return NReflection::detail::storeChecked(static_cast<Cls*>(object)->getPrivate##Cls()->Name, value); \
    }                                                                                                        \
    ZAVREK_VALUE_DEF_##kind(Cls, Name, T)

// The accessors of a list of members that are kept and announced like fields without being registered with
// the type (the list has the form of a field list).
#define ZAVREK_DEFINE_MEMBERS(MEMBERS, Cls) MEMBERS(ZAVREK_FIELD_DEF, Cls)

// The value class is registered first: a field whose declared type is not yet known would refuse every
// value written by name. A class whose field holds its own class gets the type being built. Type names
// carry no namespace, so the field names its type without the one the source may spell.
#define ZAVREK_CREATE_FIELD(Cls, kind, Name, T)                                                              \
    T::Class();                                                                                              \
    NReflection::MObjectFactory::Singleton()->createField(type, #Name, NReflection::detail::typeNameOf(#T),  \
                                                          &Cls::private_get##Name, &Cls::private_set##Name);

#define ZAVREK_DEFINE_CLASS_WITH(Cls, ParentName, ParentClass, Creator, FIELDS, ...)                         \
    std::shared_ptr<NReflection::MType> Cls::Class()                                                         \
    {                                                                                                        \
        static std::shared_ptr<NReflection::MType> type;                                                     \
        static std::atomic<bool> ready{false};                                                               \
        if (ready.load(std::memory_order_acquire))                                                           \
            return type;                                                                                     \
        return NReflection::MObjectFactory::buildClass(type, ready, #Cls, ParentName, ParentClass, Creator,  \
                                                       &Cls::defineClassFields);                             \
    }                                                                                                        \
    void Cls::defineClassFields(const std::shared_ptr<NReflection::MType>& type)                             \
    {                                                                                                        \
        (void)type;                                                                                          \
        FIELDS(ZAVREK_CREATE_FIELD, Cls)                                                                     \
        __VA_ARGS__                                                                                          \
    }                                                                                                        \
    FIELDS(ZAVREK_FIELD_DEF, Cls)

#define ZAVREK_DEFINE_CLASS(Cls, ParentName, FIELDS, ...)                                                    \
    ZAVREK_DEFINE_CLASS_WITH(Cls, ParentName, &Cls::ParentClass::Class, &Cls::private_create, FIELDS,        \
                             __VA_ARGS__)

#define ZAVREK_DEFINE_ABSTRACT_CLASS(Cls, ParentName, FIELDS, ...)                                           \
    ZAVREK_DEFINE_CLASS_WITH(Cls, ParentName, &Cls::ParentClass::Class, nullptr, FIELDS, __VA_ARGS__)

// A C++ base that sibling types share without being a registered type itself (as the container templates
// are): it answers its own base's type, and each sibling registers the shared fields with its own type by
// naming the base's field list among its set-up statements: FIELDS(ZAVREK_CREATE_FIELD, Sibling).
#define ZAVREK_DEFINE_SHARED_BASE(Cls, FIELDS)                                                               \
    std::shared_ptr<NReflection::MType> Cls::Class()                                                         \
    {                                                                                                        \
        return Cls::ParentClass::Class();                                                                    \
    }                                                                                                        \
    void Cls::defineClassFields(const std::shared_ptr<NReflection::MType>&) {}                               \
    FIELDS(ZAVREK_FIELD_DEF, Cls)
