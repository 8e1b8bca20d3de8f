#pragma once

#include "Reflection/MBitField.h"
#include "Reflection/MBoolean.h"
#include "Reflection/MReflector.h"

#include <atomic>
#include <vector>

namespace NReflection {

namespace detail {

// The class a field's type name was found under, read without the registry's lock. An entry holds
// while no class has left the registry since it was made and the field names the same class; every
// entry lives as long as the field, so a reader never holds a dead one. Entries are made under the
// registry's lock, and only when the name is found (a class filed later is found then). A copy starts
// empty.
class MResolvedFieldType
{
public:
    struct Entry
    {
        std::string name;
        std::weak_ptr<MType> type;
        // Read without taking a reference while the registry, which holds the type, is unchanged.
        const MType* record = nullptr;
        uint64_t generation = 0;
    };

    MResolvedFieldType() = default;
    MResolvedFieldType(const MResolvedFieldType&) {}
    MResolvedFieldType& operator=(const MResolvedFieldType&)
    {
        m_entry.store(nullptr, std::memory_order_release);
        return *this;
    }

    const Entry* get() const { return m_entry.load(std::memory_order_acquire); }
    void publish(std::unique_ptr<Entry> entry)
    {
        m_entry.store(entry.get(), std::memory_order_release);
        m_kept.push_back(std::move(entry));
    }

private:
    std::atomic<const Entry*> m_entry{nullptr};
    std::vector<std::unique_ptr<Entry>> m_kept;
};

} // namespace detail

#define MField_FIELDS(F, C)                                                                                  \
    F(C, SCALAR, FieldTypeName, MString)                                                                     \
    F(C, OBJECT, Value, MObject)                                                                             \
    F(C, SCALAR, IsReference, MBoolean)                                                                      \
    F(C, WEAK, Group, MFieldGroup)

// The run-time description of one reflected field: name, id, value type, accessors and flags.
class MField : public MReflector, public IField
{
    ZAVREK_CLASS(MField, MReflector, MField_FIELDS, std::string fieldId; MFieldGetter getter = nullptr;
                 MFieldSetter setter = nullptr; std::shared_ptr<MFieldBits> bitField;
                 mutable detail::MResolvedFieldType resolvedType;)

public:
    // A definition as type definitions make it: neither shared nor initialized, flags 0x58.
    static Shared Create(const std::string& name, const std::string& typeName, MFieldGetter getter,
                         MFieldSetter setter);

    const std::string& getFieldId() const;
    void setFieldId(const std::string& id);
    // The field's value type; the compound form (the type of a field of this record) stays visible.
    using MReflector::getFieldType;
    std::shared_ptr<MType> getFieldType() const;
    // Whether a value of the type may be stored in the field: the check of every set by name.
    bool acceptsValueType(const MType& valueType) const;

    MFieldGetter getGetter() const override { return getPrivateMField()->getter; }
    void setGetter(MFieldGetter getter) override { getPrivateMField()->getter = getter; }
    MFieldSetter getSetter() const override { return getPrivateMField()->setter; }
    void setSetter(MFieldSetter setter) override { getPrivateMField()->setter = setter; }

    // The flag word (not a reflected field: the reflected "BitField" is the object-bit word).
    std::shared_ptr<MFieldBits> getBitField() const { return getPrivateMField()->bitField; }
    bool setBitField(const std::shared_ptr<MFieldBits>& bits);
    static MObject::Shared private_getBitField(MObject* const& object);
    static bool private_setBitField(MObject* const& object, const MObject::Shared& value);

    bool isTransactionable() const { return flag(FIELD_TRANSACTIONABLE); }
    bool isSerializable() const { return flag(FIELD_SERIALIZABLE); }
    bool isTranslatable() const { return flag(FIELD_TRANSLATABLE); }
    bool isInternal() const { return flag(FIELD_INTERNAL); }
    bool isCopyable() const { return flag(FIELD_COPYABLE); }
    bool notifyOwner() const;
    bool notifyObservers() const;
    bool notifyAll() const { return notifyOwner() && notifyObservers(); }
    void setIsTransactionable(bool on) { setFlag(FIELD_TRANSACTIONABLE, on); }
    void setIsSerializable(bool on) { setFlag(FIELD_SERIALIZABLE, on); }
    void setIsTranslatable(bool on) { setFlag(FIELD_TRANSLATABLE, on); }
    void setNotifyOwner(bool on) { setFlag(FIELD_NOTIFY_OWNER, on); }
    void setNotifyObservers(bool on) { setFlag(FIELD_NOTIFY_OBSERVERS, on); }
    void setNotifyAll(bool on)
    {
        setNotifyOwner(on);
        setNotifyObservers(on);
    }
    void setIsInternal(bool on) { setFlag(FIELD_INTERNAL, on); }
    void setIsCopyable(bool on) { setFlag(FIELD_COPYABLE, on); }

    std::shared_ptr<MItemDecorator> getItemDecorator();

private:
    // The resolved type entry while it still holds for the type name, else null.
    const detail::MResolvedFieldType::Entry* currentResolvedType(const std::string& name) const;
    // A definition without a flag word reads every flag as off.
    bool flag(int bit) const
    {
        const auto& bits = getPrivateMField()->bitField;
        return bits && bits->isBitSet(bit);
    }
    void setFlag(int bit, bool on);
};

// A field definition that lists other fields.
#define MFieldGroup_FIELDS(F, C) F(C, OBJECT, ChildFields, MFieldCollection)

class MFieldGroup : public MField
{
    ZAVREK_CLASS(MFieldGroup, MField, MFieldGroup_FIELDS)

public:
    static Shared Create(const std::string& name, const std::string& typeName, MFieldGetter getter,
                         MFieldSetter setter, const Shared& parent = nullptr);
    bool addChildField(const MField::Shared& field);
    MField::Shared getChildField(const std::string& name) const;
};

} // namespace NReflection
