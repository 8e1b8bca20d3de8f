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
// OBJECT fields hold a strong reference, WEAK fields a weak one. A class without fields passes
// ZAVREK_NO_FIELDS. Extra members of the private record that are no reflected fields follow as the
// trailing arguments of ZAVREK_CLASS.

#include "Reflection/Forward.h"

#include <memory>

#define ZAVREK_NO_FIELDS(F, C)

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
    std::shared_ptr<T> get##Name() const;                                                                    \
    bool set##Name(const std::shared_ptr<T>& value);                                                         \
    ZAVREK_VALUE_DECL_##kind(Name, T) static std::shared_ptr<NReflection::MObject> private_get##Name(        \
        NReflection::MObject* const& object);                                                                \
    static bool private_set##Name(NReflection::MObject* const& object,                                       \
                                  const std::shared_ptr<NReflection::MObject>& value);

#define ZAVREK_CLASS_COMMON(Cls, Base, FIELDS, ...)                                                          \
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
    Cls(const Cls& other) : Base()                                                                           \
    {                                                                                                        \
        copyStruct(other);                                                                                   \
        copyPrivate(other);                                                                                  \
    }                                                                                                        \
    Cls& operator=(const Cls& other)                                                                         \
    {                                                                                                        \
        copyStruct(other);                                                                                   \
        return copyPrivate(other);                                                                           \
    }                                                                                                        \
    static std::shared_ptr<NReflection::MType> Class();                                                      \
    std::shared_ptr<NReflection::MType> getType() const override                                             \
    {                                                                                                        \
        return Class();                                                                                      \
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
        return std::static_pointer_cast<Cls>(shared_from_this());                                            \
    }                                                                                                        \
    NReflection::MObject::Private* getPrivate() const override                                               \
    {                                                                                                        \
        return ensurePrivate<Private>();                                                                     \
    }                                                                                                        \
    Private* getPrivate##Cls() const                                                                         \
    {                                                                                                        \
        return static_cast<Private*>(getPrivate());                                                          \
    }                                                                                                        \
    FIELDS(ZAVREK_FIELD_DECL, Cls)                                                                           \
protected:                                                                                                   \
    virtual Cls& copyStruct(const Cls& other)                                                                \
    {                                                                                                        \
        Base::copyStruct(other);                                                                             \
        copyMembers(other);                                                                                  \
        return *this;                                                                                        \
    }                                                                                                        \
    virtual Cls& copyPrivate(const Cls& other)                                                               \
    {                                                                                                        \
        if (other.hasPrivate())                                                                              \
            *getPrivate##Cls() = static_cast<const Private&>(*other.getPrivate());                           \
        return *this;                                                                                        \
    }                                                                                                        \
                                                                                                             \
private:                                                                                                     \
    static void defineClassFields(const std::shared_ptr<NReflection::MType>& type);                          \
                                                                                                             \
public:

#define ZAVREK_CLASS(Cls, Base, FIELDS, ...)                                                                 \
    ZAVREK_CLASS_COMMON(Cls, Base, FIELDS, __VA_ARGS__)                                                      \
    static Shared Create()                                                                                   \
    {                                                                                                        \
        auto object = std::make_shared<Cls>();                                                               \
        object->setIsShared(true);                                                                           \
        object->initialize();                                                                                \
        return object;                                                                                       \
    }                                                                                                        \
    static Shared Create(const Cls& other)                                                                   \
    {                                                                                                        \
        auto object = std::make_shared<Cls>(other);                                                          \
        object->setIsShared(true);                                                                           \
        object->initialize();                                                                                \
        return object;                                                                                       \
    }                                                                                                        \
    static std::shared_ptr<NReflection::MObject> private_create()                                            \
    {                                                                                                        \
        return Create();                                                                                     \
    }

// For classes that cannot be instantiated themselves: the type is registered without a creator.
#define ZAVREK_ABSTRACT_CLASS(Cls, Base, FIELDS, ...) ZAVREK_CLASS_COMMON(Cls, Base, FIELDS, __VA_ARGS__)
