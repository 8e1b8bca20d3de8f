#pragma once

#include "Reflection/MCompound.h"
#include "Reflection/MVector.h"

namespace NReflection {

// Attributes of a group decorator are listed once, as an X-macro of A(C, Name, HeldClass, "TypeName"):
// the slot holds HeldClass, and the field is registered with the value type "TypeName". HeldClass may be
// a base of the registered class, so that a group need not depend on every value class; every write is
// therefore checked against the registered type, and a value of another type is never held as if it
// were one.
#define ZAVREK_ATTRIBUTE_MEMBER(C, Name, T, TypeName) std::shared_ptr<T> Name;

#define ZAVREK_ATTRIBUTE_DECL(C, Name, T, TypeName)                                                          \
    std::shared_ptr<T> get##Name() const;                                                                    \
    bool set##Name(const std::shared_ptr<T>& value);                                                         \
    static std::shared_ptr<NReflection::MObject> private_get##Name(NReflection::MObject* const& object);     \
    static bool private_set##Name(NReflection::MObject* const& object,                                       \
                                  const std::shared_ptr<NReflection::MObject>& value);

// Source-file halves; they need Reflection/ClassDefinition.h.
#define ZAVREK_ATTRIBUTE_DEF(C, Name, T, TypeName)                                                           \
    std::shared_ptr<T> C::get##Name() const                                                                  \
    {                                                                                                        \
        return getPrivate##C()->Name;                                                                        \
    }                                                                                                        \
    bool C::set##Name(const std::shared_ptr<T>& value)                                                       \
    {                                                                                                        \
        return NReflection::MDecorator::isOfTypeNamed(value, TypeName) &&                                    \
               storeField(#Name, getPrivate##C()->Name, value);                                              \
    }                                                                                                        \
    std::shared_ptr<NReflection::MObject> C::private_get##Name(NReflection::MObject* const& object)          \
    {                                                                                                        \
        return static_cast<C*>(object)->getPrivate##C()->Name;                                               \
    }                                                                                                        \
    bool C::private_set##Name(NReflection::MObject* const& object,                                           \
                              const std::shared_ptr<NReflection::MObject>& value)                            \
    {                                                                                                        \
        return NReflection::MDecorator::isOfTypeNamed(value, TypeName) &&                                    \
               NReflection::detail::storeChecked(static_cast<C*>(object)->getPrivate##C()->Name, value);     \
    }

#define ZAVREK_ATTRIBUTE_CREATE(C, Name, T, TypeName)                                                        \
    NReflection::MObjectFactory::Singleton()->createField(type, #Name, TypeName, &C::private_get##Name,      \
                                                          &C::private_set##Name);

// Base of every decorator: a compound whose fields are attributes or attribute groups. Decorators tell
// nobody of their changes, and no value they hold is weak.
class MDecorator : public MCompound
{
    ZAVREK_CLASS(MDecorator, MCompound, ZAVREK_NO_FIELDS)

public:
    bool initialize() override;

    bool isWeakItem(const std::string&) override { return false; }
    bool isWeakItem(const MObject&) override { return false; }
    using MCompound::isWeakItem;

    void onItemSet(const std::string&, const MObject::Shared&, const MObject::Shared&) override {}
    void onItemInserted(uint64_t, const std::string&, const MObject::Shared&) override {}
    void onItemRemoved(const std::string&, const MObject::Shared&) override {}

    // Whether a value may be held in a slot registered with the value type of that name: null always,
    // otherwise a value whose type is or derives from the registered one.
    static bool isOfTypeNamed(const MObject::Shared& value, const char* typeName);
};

using MDecoratorVectorBase = MVector<MDecorator>;

class MDecoratorVector : public MDecoratorVectorBase
{
    ZAVREK_CLASS(MDecoratorVector, MDecoratorVectorBase, ZAVREK_NO_FIELDS)
};

} // namespace NReflection
