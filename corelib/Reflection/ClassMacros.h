#pragma once

// The member family every reflected class carries, written once.
//
// In the class body:   ZAVREK_CLASS(MEntity, MCompound, MEntity_FIELDS)
// In the source file:  ZAVREK_DEFINE_CLASS(MEntity, "MCompound", MEntity_FIELDS, <type set-up statements>)
//
// FIELDS is an X-macro listing the reflected fields in declaration order:
//   #define MEntity_FIELDS(F, C) F(C, SCALAR, Name, MString) F(C, SCALAR, Index, MIndex) F(C, WEAK, Group,
//   MFieldGroup)
// SCALAR fields get value accessors (the value class must be complete where the class is declared),
// OBJECT fields hold a strong reference, WEAK fields a weak one. A kind written OVERRIDE(kind) marks
// accessors that implement an interface's pure members, so they are declared `override`. A class without
// fields passes ZAVREK_NO_FIELDS. Extra members of the private record that are no reflected fields follow
// as the trailing arguments of ZAVREK_CLASS.
//
// The registered parent name of ZAVREK_DEFINE_CLASS must be the type of the C++ base class; building the
// type checks it and stops the process when they differ.
//
// A class that registers no type of its own (it answers its base's type) takes the same family through
// ZAVREK_UNREGISTERED_CLASS(Cls, Base, <private members>); it has no reflected fields and needs nothing in
// its source file. The container templates use it too.

#include "Reflection/Forward.h"

#include <atomic>
#include <cstddef>
#include <memory>
#include <new>
#include <type_traits>

namespace NReflection {

// The argument of the constructor by which a copy constructor starts its base part: a copy is a new
// object, and the copy constructor of the class itself copies what every level of the class defines.
struct MFreshBase
{
};

namespace detail {

// Allocates an object made by Create together with room for its private record after it, so that the
// object and its record are one allocation; where the room starts is written to *room.
template <class T, class Record> struct MRecordRoomAllocator
{
    using value_type = T;

    explicit MRecordRoomAllocator(void** room) noexcept : room(room) {}
    template <class U>
    MRecordRoomAllocator(const MRecordRoomAllocator<U, Record>& other) noexcept : room(other.room)
    {
    }
    template <class U> struct rebind
    {
        using other = MRecordRoomAllocator<U, Record>;
    };

    static std::size_t roomOffset(std::size_t n)
    {
        const std::size_t bytes = n * sizeof(T);
        return (bytes + alignof(Record) - 1) / alignof(Record) * alignof(Record);
    }
    T* allocate(std::size_t n)
    {
        static_assert(alignof(T) <= __STDCPP_DEFAULT_NEW_ALIGNMENT__ &&
                          alignof(Record) <= __STDCPP_DEFAULT_NEW_ALIGNMENT__,
                      "an object and its record are allocated with the default alignment");
        const std::size_t offset = roomOffset(n);
        void* block = ::operator new(offset + sizeof(Record));
        if (room)
            *room = static_cast<char*>(block) + offset;
        return static_cast<T*>(block);
    }
    void deallocate(T* block, std::size_t) noexcept { ::operator delete(block); }

    template <class U> bool operator==(const MRecordRoomAllocator<U, Record>&) const noexcept { return true; }
    template <class U> bool operator!=(const MRecordRoomAllocator<U, Record>&) const noexcept
    {
        return false;
    }

    void** room;
};

// The classes that declare a class's initialize and its initializeAsCopyOf, found from the members'
// types (the overloads of other shapes drop out).
template <class C> C* initializerClass(bool (C::*)());
template <class C> C* copyInitializerClass(bool (C::*)(const MObject&));

// Whether a copy of Cls may be made by its initializeAsCopyOf: only when that stands at least as far down
// as its initialize. A class that makes its defaults in its own initialize alone would otherwise be made by
// a base's copy initializer, without them.
template <class Cls> constexpr bool copyInitializerServes()
{
    using Initializer = std::remove_pointer_t<decltype(initializerClass(&Cls::initialize))>;
    using CopyInitializer = std::remove_pointer_t<decltype(copyInitializerClass(&Cls::initializeAsCopyOf))>;
    return std::is_base_of_v<Initializer, CopyInitializer>;
}

} // namespace detail
} // namespace NReflection

#define ZAVREK_NO_FIELDS(F, C)

// OVERRIDE(kind): the slot and the value accessors of the kind itself; ZAVREK_OVERRIDE_SPEC(kind) answers
// `override` for such a kind and nothing for every other kind.
#define ZAVREK_SLOT_OVERRIDE(kind) ZAVREK_SLOT_##kind
#define ZAVREK_VALUE_DECL_OVERRIDE(kind) ZAVREK_VALUE_DECL_##kind
#define ZAVREK_VALUE_DEF_OVERRIDE(kind) ZAVREK_VALUE_DEF_##kind
#define ZAVREK_OVERRIDE_PROBE_OVERRIDE(kind) ~, override
#define ZAVREK_SECOND_ARGUMENT(a, b, ...) b
#define ZAVREK_OVERRIDE_CHECK(...) ZAVREK_SECOND_ARGUMENT(__VA_ARGS__, , )
#define ZAVREK_OVERRIDE_SPEC(kind) ZAVREK_OVERRIDE_CHECK(ZAVREK_OVERRIDE_PROBE_##kind)

#define ZAVREK_SLOT_SCALAR(T) std::shared_ptr<T>
#define ZAVREK_SLOT_OBJECT(T) std::shared_ptr<T>
#define ZAVREK_SLOT_WEAK(T) std::weak_ptr<T>
#define ZAVREK_PRIVATE_MEMBER(C, kind, Name, T) ZAVREK_SLOT_##kind(T) Name;

#define ZAVREK_VALUE_DECL_SCALAR(Name, T)                                                                    \
    T::ValueType get##Name##Value() const;                                                                   \
    bool set##Name##Value(const T::ValueType& value);
#define ZAVREK_VALUE_DECL_OBJECT(Name, T)
#define ZAVREK_VALUE_DECL_WEAK(Name, T)

#define ZAVREK_FIELD_DECL(C, kind, Name, T)                                                                  \
    std::shared_ptr<T> get##Name() const ZAVREK_OVERRIDE_SPEC(kind);                                         \
    bool set##Name(const std::shared_ptr<T>& value) ZAVREK_OVERRIDE_SPEC(kind);                              \
    ZAVREK_VALUE_DECL_##kind(Name, T) static std::shared_ptr<NReflection::MObject> private_get##Name(        \
        NReflection::MObject* const& object);                                                                \
    static bool private_set##Name(NReflection::MObject* const& object,                                       \
                                  const std::shared_ptr<NReflection::MObject>& value);

// The members every class of the object model has, registered or not.
#define ZAVREK_MEMBER_FAMILY(Cls, Base, FIELDS, ...)                                                         \
public:                                                                                                      \
    using Shared = std::shared_ptr<Cls>;                                                                     \
    using Weak = std::weak_ptr<Cls>;                                                                         \
    using ParentClass = Base;                                                                                \
    struct Private : Base::Private                                                                           \
    {                                                                                                        \
        FIELDS(ZAVREK_PRIVATE_MEMBER, Cls)                                                                   \
        __VA_ARGS__                                                                                          \
    };                                                                                                       \
    Cls() = default;                                                                                         \
    explicit Cls(NReflection::MFreshBase fresh) : Base(fresh) {}                                             \
    /* Delegates, so that a further base (the Qt object of a widget descriptor, which is never copied) */    \
    /* is made fresh as well, rather than left out of the copy constructor's initialisers. */                \
    Cls(const Cls& other) : Cls(NReflection::MFreshBase())                                                   \
    {                                                                                                        \
        copyStruct(other);                                                                                   \
        copyPrivate(other);                                                                                  \
    }                                                                                                        \
    Cls& operator=(const Cls& other)                                                                         \
    {                                                                                                        \
        copyStruct(other);                                                                                   \
        return copyPrivate(other);                                                                           \
    }                                                                                                        \
    std::shared_ptr<NReflection::MType> getType() const override                                             \
    {                                                                                                        \
        return Class();                                                                                      \
    }                                                                                                        \
    /* The record getType answers, kept by the class for as long as the process has the class; read on */    \
    /* every field access, where the reference getType hands out would cost two atomic operations. A */      \
    /* class that overrides getType by hand overrides this as well. */                                       \
    const NReflection::MType* typeRecord() const override                                                    \
    {                                                                                                        \
        static std::atomic<const NReflection::MType*> record{nullptr};                                       \
        const NReflection::MType* known = record.load(std::memory_order_acquire);                            \
        if (!known) {                                                                                        \
            known = Class().get();                                                                           \
            record.store(known, std::memory_order_release);                                                  \
        }                                                                                                    \
        return known;                                                                                        \
    }                                                                                                        \
    static Shared Cast(const std::shared_ptr<NReflection::MObject>& object)                                  \
    {                                                                                                        \
        return std::dynamic_pointer_cast<Cls>(object);                                                       \
    }                                                                                                        \
    static Cls& Cast(NReflection::MObject& object)                                                           \
    {                                                                                                        \
        return dynamic_cast<Cls&>(object);                                                                   \
    }                                                                                                        \
    static Cls* Cast(NReflection::MObject* const& object)                                                    \
    {                                                                                                        \
        return dynamic_cast<Cls*>(object);                                                                   \
    }                                                                                                        \
    Shared This()                                                                                            \
    {                                                                                                        \
        return std::static_pointer_cast<Cls>(this->shared_from_this());                                      \
    }                                                                                                        \
    NReflection::MObject::Private* getPrivate() const override                                               \
    {                                                                                                        \
        return this->template ensurePrivate<Private>();                                                      \
    }                                                                                                        \
    /* A record once made is of the object's own class: only the read that makes it needs the virtual. */    \
    Private* getPrivate##Cls() const                                                                         \
    {                                                                                                        \
        if (auto* made = this->existingPrivate())                                                            \
            return static_cast<Private*>(made);                                                              \
        return static_cast<Private*>(getPrivate());                                                          \
    }                                                                                                        \
    FIELDS(ZAVREK_FIELD_DECL, Cls)                                                                           \
protected:                                                                                                   \
    /* Called only on the class itself (the copy constructor, the assignment, a derived level), never */     \
    /* virtually: each level has its own signature. */                                                       \
    Cls& copyStruct(const Cls& other)                                                                        \
    {                                                                                                        \
        Base::copyStruct(other);                                                                             \
        this->copyMembers(other);                                                                            \
        return *this;                                                                                        \
    }                                                                                                        \
    Cls& copyPrivate(const Cls& other)                                                                       \
    {                                                                                                        \
        if (other.hasPrivate())                                                                              \
            *getPrivate##Cls() = static_cast<const Private&>(*other.getPrivate());                           \
        return *this;                                                                                        \
    }                                                                                                        \
                                                                                                             \
public:

// Create runs initialize once the object is shared, for a new object and for a copy alike; an object made
// to become a duplicate runs initializeAsCopyOf instead.
#define ZAVREK_CREATORS(Cls)                                                                                 \
    /* A class whose record holds more than the base record's members (fields) uses it at once: the */       \
    /* record's room comes with the object. Others make it rarely and keep the object small. */              \
    static Shared Create()                                                                                   \
    {                                                                                                        \
        Shared object;                                                                                       \
        if constexpr (sizeof(Private) > sizeof(NReflection::MObject::Private)) {                             \
            void* room = nullptr;                                                                            \
            object =                                                                                         \
                std::allocate_shared<Cls>(NReflection::detail::MRecordRoomAllocator<Cls, Private>(&room));   \
            object->reserveRecordRoom(room, sizeof(Private));                                                \
        } else {                                                                                             \
            object = std::make_shared<Cls>();                                                                \
        }                                                                                                    \
        object->setIsShared(true);                                                                           \
        const NReflection::MObject* source = NReflection::MObject::takeCopySource(typeid(Cls));              \
        if (source && NReflection::detail::copyInitializerServes<Cls>())                                     \
            object->initializeAsCopyOf(*source);                                                             \
        else                                                                                                 \
            object->initialize();                                                                            \
        return object;                                                                                       \
    }                                                                                                        \
    static Shared Create(const Cls& other)                                                                   \
    {                                                                                                        \
        auto object = std::make_shared<Cls>(other);                                                          \
        object->setIsShared(true);                                                                           \
        object->initialize();                                                                                \
        return object;                                                                                       \
    }

#define ZAVREK_CLASS_COMMON(Cls, Base, FIELDS, ...)                                                          \
    ZAVREK_MEMBER_FAMILY(Cls, Base, FIELDS, __VA_ARGS__)                                                     \
    static std::shared_ptr<NReflection::MType> Class();                                                      \
                                                                                                             \
private:                                                                                                     \
    static void defineClassFields(const std::shared_ptr<NReflection::MType>& type);                          \
                                                                                                             \
public:

#define ZAVREK_CLASS(Cls, Base, FIELDS, ...)                                                                 \
    ZAVREK_CLASS_COMMON(Cls, Base, FIELDS, __VA_ARGS__)                                                      \
    ZAVREK_CREATORS(Cls)                                                                                     \
    static std::shared_ptr<NReflection::MObject> private_create()                                            \
    {                                                                                                        \
        return Create();                                                                                     \
    }

// For classes that cannot be instantiated themselves: the type is registered without a creator.
#define ZAVREK_ABSTRACT_CLASS(Cls, Base, FIELDS, ...) ZAVREK_CLASS_COMMON(Cls, Base, FIELDS, __VA_ARGS__)

// For classes that register no type of their own: they answer their base's type. The trailing arguments
// are the members of the private record.
#define ZAVREK_UNREGISTERED_CLASS(Cls, Base, ...)                                                            \
    ZAVREK_MEMBER_FAMILY(Cls, Base, ZAVREK_NO_FIELDS, __VA_ARGS__)                                           \
    static std::shared_ptr<NReflection::MType> Class()                                                       \
    {                                                                                                        \
        return Base::Class();                                                                                \
    }                                                                                                        \
    ZAVREK_CREATORS(Cls)
