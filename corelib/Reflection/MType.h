#pragma once

#include "Reflection/MBitField.h"
#include "Reflection/MReflector.h"

namespace NReflection {

#define MType_FIELDS(F, C)                                                                                \
    F(C, OBJECT, BitField, MTypeBitField)                                                                 \
    F(C, WEAK, Ancestor, MType)                                                                           \
    F(C, OBJECT, DeclaredFieldDefs, MFieldCollection)                                                     \
    F(C, OBJECT, DeclaredFieldDefsById, MFieldCollection)                                                 \
    F(C, OBJECT, MethodDefs, MMethodCollection)                                                           \
    F(C, OBJECT, Associations, MTypeCollection)                                                           \
    F(C, SCALAR, TypeGroup, MString)

// The run-time type record of one reflected class.
class MType : public MReflector, public IType
{
    ZAVREK_CLASS(MType, MReflector, MType_FIELDS, std::weak_ptr<MPackage> package;
                 std::shared_ptr<MTypeCollection> descendants; std::string typeId;
                 std::shared_ptr<MFieldCollection> allFieldsByName; std::shared_ptr<MFieldCollection> allFieldsById;
                 MObjectCreator creator = nullptr; MObject::Shared defaultObject;)

public:
    ~MType() override;

    // A complete record for a class; it is not filed in the registry (the object factory does that).
    static Shared Create(const std::string& name, const Shared& ancestor, MObjectCreator creator);

    const std::string& getTypeId() const { return getPrivateMType()->typeId; }
    void setTypeId(const std::string& id) { getPrivateMType()->typeId = id; }

    std::shared_ptr<MTypeCollection> getDescendants() const { return getPrivateMType()->descendants; }
    void setDescendants(const std::shared_ptr<MTypeCollection>& d) { getPrivateMType()->descendants = d; }
    std::shared_ptr<MTypeCollection> getDescendantsRec() const;
    std::shared_ptr<MTypeVector> getDescendantsOfType(const Shared& type) const;

    bool inherits(const Shared& type) const;
    bool is(const Shared& type) const;
    bool is(const std::shared_ptr<MTypeVector>& types) const;
    bool is(const std::string& names) const;

    bool isTransactionable() const { return walkBit(TYPE_TRANSACTIONABLE); }
    bool isSerializable() const { return walkBit(TYPE_SERIALIZABLE); }
    bool isTranslatable() const { return walkBit(TYPE_TRANSLATABLE); }
    bool isAbstract() const { return ownBit(TYPE_ISABSTRACT); }
    bool notifyOwner() const;
    bool notifyObservers() const;
    bool notifyAll() const { return notifyOwner() && notifyObservers(); }
    void setIsTransactionable(bool on) { setOwnBit(TYPE_TRANSACTIONABLE, on); }
    void setIsSerializable(bool on) { setOwnBit(TYPE_SERIALIZABLE, on); }
    void setIsTranslatable(bool on) { setOwnBit(TYPE_TRANSLATABLE, on); }
    void setNotifyOwner(bool on) { setOwnBit(TYPE_NOTIFY_OWNER, on); }
    void setNotifyObservers(bool on) { setOwnBit(TYPE_NOTIFY_OBSERVERS, on); }
    void setNotifyAll(bool on)
    {
        setNotifyOwner(on);
        setNotifyObservers(on);
    }

    void setPackage(const std::shared_ptr<MPackage>& package) { getPrivateMType()->package = package; }
    std::shared_ptr<MPackage> getPackage() const { return getPrivateMType()->package.lock(); }

    // Field definitions. The complete lists include the ancestors' fields, root first; a field declared
    // again replaces the inherited one at its position.
    bool addFieldDef(const std::shared_ptr<MField>& field);
    std::shared_ptr<MFieldCollection> getFieldDefs() const;
    std::shared_ptr<MFieldCollection> getFieldDefsById() const;
    std::shared_ptr<MField> getFieldDef(uint64_t position) const;
    std::shared_ptr<MField> getFieldDef(const std::string& name) const;
    std::shared_ptr<MField> getFieldDefById(const std::string& id) const;

    MObjectCreator getCreator() const { return getPrivateMType()->creator; }
    void setCreator(MObjectCreator creator) { getPrivateMType()->creator = creator; }
    MObject::Shared createObject() const;
    MObject::Shared getDefault();
    bool setDefault(const MObject::Shared& object);

protected:
    void destroy() override;

private:
    friend class MObjectFactory;
    bool ownBit(int bit) const;
    bool walkBit(int bit) const;
    void setOwnBit(int bit, bool on);
    void invalidateFieldCaches();
};

// A text scalar whose value names a type.
class MTypeName : public MString
{
    ZAVREK_CLASS(MTypeName, MString, ZAVREK_NO_FIELDS)

public:
    explicit MTypeName(const std::string& name) { m_value = name; }
    static Shared Create(const std::string& name);
    static Shared Create(const std::shared_ptr<MType>& type);
    static Shared CreateFromString(const std::string& text);
    std::shared_ptr<MType> getTypeObject() const;
    void setTypeObject(const std::shared_ptr<MType>& type);
};

} // namespace NReflection
