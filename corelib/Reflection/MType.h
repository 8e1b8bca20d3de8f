#pragma once

#include "Reflection/MBitField.h"
#include "Reflection/MReflector.h"

#include <atomic>
#include <memory>
#include <string>
#include <utility>
#include <vector>

namespace NReflection {

namespace detail {

// A type's complete field list, read on every field access without a lock: readers take the pointer,
// and every list once published lives as long as the type, so that a reader still walking a list that
// a new field made stale is never left with a dead one. Lists are rebuilt only while classes are
// defined. Publishing takes the type cache lock. A copy starts empty and builds its own.
//
// Fields are looked up by name on every access by name, so each published list carries a hash index of
// its keys beside the list's ordered one. A hit is checked against the list's own key, and a miss asks
// the list, so that a list changed after it was published is still read right.
class MPublishedFieldList
{
public:
    MPublishedFieldList() = default;
    MPublishedFieldList(const MPublishedFieldList&) {}
    MPublishedFieldList& operator=(const MPublishedFieldList&)
    {
        reset();
        return *this;
    }
    ~MPublishedFieldList();

    MFieldCollection* get() const
    {
        const Published* current = m_current.load(std::memory_order_acquire);
        return current ? current->list : nullptr;
    }
    void publish(const std::shared_ptr<MFieldCollection>& list);
    void reset() { m_current.store(nullptr, std::memory_order_release); }
    // The slot of the field filed under the key (a name or an id) in the current list; null without a list.
    const std::shared_ptr<MField>* find(const std::string& name) const;

private:
    struct Published
    {
        MFieldCollection* list = nullptr;
        // Open addressing; a position of UINT64_MAX marks a free entry.
        std::vector<std::pair<uint64_t, uint64_t>> entries;
        uint64_t mask = 0;
    };

    std::atomic<const Published*> m_current{nullptr};
    std::vector<std::shared_ptr<MFieldCollection>> m_kept;
    std::vector<std::unique_ptr<Published>> m_keptIndexes;
};

} // namespace detail

#define MType_FIELDS(F, C)                                                                                   \
    F(C, OBJECT, BitField, MTypeBitField)                                                                    \
    F(C, WEAK, Ancestor, MType)                                                                              \
    F(C, OBJECT, DeclaredFieldDefs, MFieldCollection)                                                        \
    F(C, OBJECT, DeclaredFieldDefsById, MFieldCollection)                                                    \
    F(C, OBJECT, MethodDefs, MMethodCollection)                                                              \
    F(C, OBJECT, Associations, MTypeCollection)                                                              \
    F(C, SCALAR, TypeGroup, MString)

// The run-time type record of one reflected class.
class MType : public MReflector, public IType
{
    ZAVREK_CLASS(MType, MReflector, MType_FIELDS, std::weak_ptr<MPackage> package;
                 std::shared_ptr<MTypeCollection> descendants; std::string typeId;
                 detail::MPublishedFieldList allFieldsByName; detail::MPublishedFieldList allFieldsById;
                 MObjectCreator creator = nullptr; MObject::Shared defaultObject;)

public:
    ~MType() override;

    // A complete record for a class; it is not filed in the registry (the object factory does that).
    static Shared Create(const std::string& name, const Shared& ancestor, MObjectCreator creator);

    const std::string& getTypeId() const { return getPrivateMType()->typeId; }
    void setTypeId(const std::string& id) { getPrivateMType()->typeId = id; }

    std::shared_ptr<MTypeCollection> getDescendants() const { return getPrivateMType()->descendants; }
    std::shared_ptr<MTypeCollection> getDescendantsRec() const;
    std::shared_ptr<MTypeVector> getDescendantsOfType(const Shared& type) const;

    bool inherits(const Shared& type) const;
    bool is(const Shared& type) const;
    bool is(const MType& type) const;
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
    // The same look-ups without a reference of their own: the definition stays held by the type's list
    // for as long as the type lives. Null when there is no such field.
    const std::shared_ptr<MField>* findFieldDef(const std::string& name) const;
    const std::shared_ptr<MField>* findFieldDef(uint64_t position) const;
    // The name the field at the position is filed under in the complete list; null past its end.
    const std::string* findFieldKey(uint64_t position) const;
    uint64_t getFieldDefCount() const;

    MObjectCreator getCreator() const { return getPrivateMType()->creator; }
    void setCreator(MObjectCreator creator) { getPrivateMType()->creator = creator; }
    MObject::Shared createObject() const;
    MObject::Shared getDefault();
    bool setDefault(const MObject::Shared& object);

    // Associations: other types bound to this one under their names, in insertion order.
    bool setAssociate(const std::string& name, const Shared& type);
    bool setAssociate(const std::shared_ptr<MString>& name, const Shared& type);
    bool addAssociate(const Shared& type);
    bool addAssociate(const std::string& typeName);
    bool addBidirectionalAssociate(const Shared& type);
    bool addBidirectionalAssociate(const std::string& typeName);
    bool hasAssociate(const std::string& name) const;
    Shared getAssociate(const std::string& name) const;
    bool removeAssociate(const std::string& name);
    std::vector<std::shared_ptr<MString>> getAssociateKeys() const;
    std::vector<Shared> getAssociateValues() const;
    uint64_t getAssociateCount() const;
    bool acceptsAssociate(const Shared& type) const;
    // Look-ups by kind: the name forms look the type up first; an unknown name acts as an empty type.
    Shared getAssociateOfType(const Shared& type) const;
    Shared getAssociateOfType(const std::string& typeName) const;
    Shared getAssociateOfType(const std::shared_ptr<MString>& typeName) const;
    Shared getAssociateOfTypeRec(const Shared& type) const;
    Shared getAssociateOfTypeRec(const std::string& typeName) const;
    Shared getAssociateOfTypeRec(const std::shared_ptr<MString>& typeName) const;
    Shared getAssociateRec(const Shared& type) const;
    Shared getAssociateRec(const std::string& typeName) const;
    Shared getAssociateRec(const std::shared_ptr<MString>& typeName) const;
    std::shared_ptr<MTypeVector> getAssociatesOfType(const Shared& type) const;
    std::shared_ptr<MTypeVector> getAssociatesOfType(const std::string& typeName) const;
    std::shared_ptr<MTypeVector> getAssociatesOfType(const std::shared_ptr<MString>& typeName) const;
    std::shared_ptr<MTypeVector> getAssociatesOfTypeRec(const Shared& type) const;
    std::shared_ptr<MTypeVector> getAssociatesOfTypeRec(const std::string& typeName) const;
    std::shared_ptr<MTypeVector> getAssociatesOfTypeRec(const std::shared_ptr<MString>& typeName) const;

    // Decorations: a type's own attributes override its ancestors'.
    MObject::Shared getDecoration(const std::string& path) override;
    bool setDecoration(const std::string& path, const MObject::Shared& value) override;
    MObject::Shared findDecoration(const std::string& path) override;
    std::shared_ptr<MContainerDecorator> getTypeDecorator();
    // This type's override, then the field definition's own attribute, then the ancestors'.
    MObject::Shared getFieldProperty(const std::string& field, const std::string& path) override;

protected:
    void destroy() override;

private:
    friend class MObjectFactory;
    bool ownBit(int bit) const;
    bool walkBit(int bit) const;
    void setOwnBit(int bit, bool on);
    void invalidateFieldCaches();
    MFieldCollection* fieldList() const;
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
    // The text's comparison answers only for plain texts.
    bool hasSameValue(const MScalar& other) const override { return sameExactValue(*this, other); }
};

} // namespace NReflection
