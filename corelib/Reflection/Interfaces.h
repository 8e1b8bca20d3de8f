#pragma once

#include "Reflection/Forward.h"

#include <memory>
#include <typeinfo>
#include <unordered_set>

namespace NReflection {

class MStringList;

// The three Cast forms every interface offers: a reference that must have the interface (throws
// std::bad_cast otherwise), a pointer and a shared pointer that come back empty when it has not.
#define ZAVREK_INTERFACE_CASTS(I)                                                                            \
    static I& Cast(MObject& o);                                                                              \
    static const I& Cast(const MObject& o);                                                                  \
    static I* Cast(MObject* const& o);                                                                       \
    static std::shared_ptr<I> Cast(const std::shared_ptr<MObject>& o);

class IObject
{
public:
    virtual ~IObject() = default;
    virtual bool isScalar() const { return false; }
    virtual bool isCollection() const { return false; }
    virtual bool isCompound() const { return false; }
    virtual bool isMap() const { return false; }
    virtual bool isVector() const { return false; }
    virtual bool isSet() const { return false; }
    virtual bool isContainer() const { return false; }
    virtual bool isTree() const { return false; }

    static IObject& Cast(IObject& o) { return o; }
    static const IObject& Cast(const IObject& o) { return o; }
    static IObject* Cast(IObject* const& o) { return o; }
    static std::shared_ptr<IObject> Cast(const std::shared_ptr<IObject>& o) { return o; }
};

class IScalar
{
public:
    virtual ~IScalar() = default;
    virtual std::string getString() const = 0;
    virtual bool setString(const std::string& text) = 0;
    // Reads the text as setString does, but only when all of it converts: otherwise the scalar stays as
    // it was and the answer is false. Where setString takes what it can (a number that does not convert
    // becomes 0, a composite or a list keeps the parts it could read), a file's reader keeps the value
    // the place had and tells of the text instead.
    virtual bool setStringIfValid(const std::string& text);
    virtual bool empty() const = 0;
    virtual std::string toString() const { return getString(); }
    virtual bool isScalar() const { return true; }
    ZAVREK_INTERFACE_CASTS(IScalar)
};

class IContainer
{
public:
    virtual ~IContainer() = default;
    virtual std::shared_ptr<MType> getContainerType() = 0;

    virtual bool isWeakItem(uint64_t position);
    virtual bool isWeakItem(const std::string& key) = 0;
    virtual bool isWeakItem(const MObject& key) = 0;
    virtual bool isInternalItem(uint64_t position);
    virtual bool isInternalItem(const std::string&) { return false; }
    virtual bool isInternalItem(const MObject&) { return false; }
    virtual bool isCopyableItem(uint64_t position);
    virtual bool isCopyableItem(const std::string&) { return true; }
    virtual bool isCopyableItem(const MObject&) { return true; }

    virtual std::shared_ptr<MType> getKeyType() = 0;
    virtual std::shared_ptr<MType> getValueType(const std::string&) { return getValueType(); }
    virtual std::shared_ptr<MType> getValueType() = 0;

    virtual std::shared_ptr<MObject> get(uint64_t position) = 0;
    virtual std::shared_ptr<MObject> get(const std::string& key) = 0;
    virtual std::shared_ptr<MObject> get(const std::shared_ptr<MObject>& key) = 0;
    virtual bool set(uint64_t position, const std::shared_ptr<MObject>& item) = 0;
    virtual bool set(const std::string& key, const std::shared_ptr<MObject>& item) = 0;
    virtual bool set(const std::shared_ptr<MObject>& key, const std::shared_ptr<MObject>& item) = 0;
    virtual bool insert(uint64_t position, const std::string& key, const std::shared_ptr<MObject>& item) = 0;
    virtual bool insert(uint64_t position, const std::shared_ptr<MObject>& key,
                        const std::shared_ptr<MObject>& item) = 0;
    virtual uint64_t count() = 0;
    virtual bool remove(const std::string& key) = 0;
    virtual bool remove(const std::shared_ptr<MObject>& key) = 0;
    virtual void clear() = 0;
    virtual bool hasKey(const std::string& key) = 0;
    virtual bool hasKey(const std::shared_ptr<MObject>& key) = 0;
    virtual bool hasValue(const std::shared_ptr<MObject>& item) = 0;
    virtual bool removeValue(const std::shared_ptr<MObject>& item) = 0;
    virtual MStringList_t strKeys() = 0;
    virtual bool index(const std::string& key, uint64_t& position) = 0;
    virtual std::shared_ptr<MObject> key(uint64_t position) = 0;
    virtual MObjectList keys() = 0;
    virtual MObjectList values() = 0;
    virtual MObjectList uniqueValues();
    virtual std::shared_ptr<MObject> getByPath(const std::string& path);
    virtual bool setByPath(const std::string& path, const std::shared_ptr<MObject>& item);
    virtual bool accepts(const std::shared_ptr<MObject>& item);
    virtual bool accepts(const std::string& key, const std::shared_ptr<MObject>& item);
    virtual bool isContainer() const { return true; }

    // Items (not recursive) whose type is or derives from the given type, each once, in position order.
    std::shared_ptr<MObjectVector> getItemsOfType(const std::shared_ptr<MType>& type);

    // Queries written once for every container (ContainerQueries.cpp). An item is of a type when it is
    // not null and its type is or derives from that type; a null type matches every item. Vectors that
    // a query makes are unshared, so a result never becomes the owner of what it holds; a given
    // vector receives the items through its own add. The recursive walks carry one visited set, so
    // they end on cycles (references and observers can close them) and look at a shared object once;
    // the weak flag lets them go into weakly held items too.
    using VisitedSet = std::unordered_set<std::shared_ptr<MObject>>;

    std::shared_ptr<MObject> getFirstItemOfType(const std::shared_ptr<MType>& type);
    std::shared_ptr<MObject> getFirstItemOfTypeContaining(const std::shared_ptr<MType>& type,
                                                          const std::shared_ptr<MObject>& value);
    std::shared_ptr<MObject> getLastItemOfType(const std::shared_ptr<MType>& type);
    void getItemsOfType(const std::shared_ptr<MType>& type, const std::shared_ptr<MObjectVector>& items);
    std::shared_ptr<MObjectVector> getItemsNotOfType(const std::shared_ptr<MType>& type);
    std::shared_ptr<MObjectVector> getItemsOfTypeContaining(const std::shared_ptr<MType>& type,
                                                            const std::shared_ptr<MObject>& value);
    std::shared_ptr<MObjectVector> getItemsNotOfTypeContaining(const std::shared_ptr<MType>& type,
                                                               const std::shared_ptr<MObject>& value);

    std::shared_ptr<MObject> getFirstItemOfTypeRec(const std::shared_ptr<MType>& type, bool weak);
    std::shared_ptr<MObject> getFirstItemOfTypeRec(const std::shared_ptr<MType>& type, VisitedSet& visited,
                                                   bool weak);
    std::shared_ptr<MObject> getFirstItemOfTypeContainingRec(const std::shared_ptr<MType>& type,
                                                             const std::shared_ptr<MObject>& value,
                                                             bool weak);
    std::shared_ptr<MObject> getFirstItemOfTypeContainingRec(const std::shared_ptr<MType>& type,
                                                             const std::shared_ptr<MObject>& value,
                                                             VisitedSet& visited, bool weak);
    std::shared_ptr<MObjectVector> getItemsOfTypeRec(const std::shared_ptr<MType>& type, bool weak);
    void getItemsOfTypeRec(const std::shared_ptr<MType>& type, const std::shared_ptr<MObjectVector>& items,
                           VisitedSet& visited, VisitedSet& collected, bool weak);
    std::shared_ptr<MObjectVector> getItemsNotOfTypeRec(const std::shared_ptr<MType>& type, bool weak);
    void getItemsNotOfTypeRec(const std::shared_ptr<MType>& type, const std::shared_ptr<MObjectVector>& items,
                              VisitedSet& visited, VisitedSet& collected, bool weak);
    std::shared_ptr<MObjectVector> getItemsOfTypeContainingRec(const std::shared_ptr<MType>& type,
                                                               const std::shared_ptr<MObject>& value,
                                                               bool weak);
    void getItemsOfTypeContainingRec(const std::shared_ptr<MType>& type,
                                     const std::shared_ptr<MObject>& value,
                                     const std::shared_ptr<MObjectVector>& items, VisitedSet& visited,
                                     VisitedSet& collected, bool weak);
    std::shared_ptr<MObjectVector> getItemsNotOfTypeContainingRec(const std::shared_ptr<MType>& type,
                                                                  const std::shared_ptr<MObject>& value,
                                                                  bool weak);
    void getItemsNotOfTypeContainingRec(const std::shared_ptr<MType>& type,
                                        const std::shared_ptr<MObject>& value,
                                        const std::shared_ptr<MObjectVector>& items, VisitedSet& visited,
                                        VisitedSet& collected, bool weak);

    bool hasValueRec(const std::shared_ptr<MObject>& value, bool weak);
    bool hasValueRec(const std::shared_ptr<MObject>& value, VisitedSet& visited, bool weak);
    void removeValueRec(const std::shared_ptr<MObject>& value, bool weak);
    void removeValueRec(const std::shared_ptr<MObject>& value, VisitedSet& visited, bool weak);
    void removeValuesRec(const std::shared_ptr<MObjectVector>& values, bool weak);
    // The objects of the vector held here or below; null when none is.
    std::shared_ptr<MObjectVector> findValuesRec(const std::shared_ptr<MObjectVector>& values, bool weak);

    // Values whose text matches the pattern as a whole (a case-insensitive POSIX basic expression; an
    // invalid pattern matches nothing). The recursive form goes into matching containers only.
    std::shared_ptr<MObjectVector> searchByValue(const std::string& pattern);
    std::shared_ptr<MObjectVector> searchByValueRec(const std::string& pattern);
    void searchByValueRec(const std::string& pattern, const std::shared_ptr<MObjectVector>& items);

    // The dotted key paths of every item below, inner items before the item that holds them; weak items
    // and what lies below them get none.
    std::shared_ptr<MStringList> getItemPathsRec();
    void getItemPathsRec(std::string& path, VisitedSet& visited, MStringList& paths);

    // Dotted-path reads with fan-out: "*" stands for all values, "type" for the type object. Null when
    // the path names nothing.
    std::shared_ptr<MObjectVector> searchByPath(const std::string& path);
    // The values below which the path leads to an object whose text matches the pattern, once per match.
    std::shared_ptr<MObjectVector> searchByPathValue(const std::string& path, const std::string& pattern);

    ZAVREK_INTERFACE_CASTS(IContainer)
};

class IItemProperty
{
public:
    virtual ~IItemProperty() = default;
    virtual std::shared_ptr<MContainerDecorator> getContainerDecorator() = 0;
    virtual std::shared_ptr<MObject> getItemProperty(const std::string& itemKey, const std::string& path) = 0;
    virtual bool setItemProperty(const std::string& itemKey, const std::string& path,
                                 const std::shared_ptr<MObject>& value) = 0;
    virtual std::shared_ptr<MObject> findItemProperty(const std::string& itemKey,
                                                      const std::string& path) = 0;
    ZAVREK_INTERFACE_CASTS(IItemProperty)
};

class ICompound : public virtual IContainer
{
public:
    virtual bool isCompound() const { return true; }
    virtual std::shared_ptr<MType> getFieldType(const std::string& name) = 0;
    virtual std::shared_ptr<MObject> getField(uint64_t index) = 0;
    virtual std::shared_ptr<MObject> getField(const std::string& name) = 0;
    virtual bool setField(uint64_t index, const std::shared_ptr<MObject>& value) = 0;
    virtual bool setField(const std::string& name, const std::shared_ptr<MObject>& value) = 0;
    virtual bool hasField(uint64_t index) = 0;
    virtual bool hasField(const std::string& name) = 0;
    virtual std::string getFieldName(uint64_t index) = 0;
    virtual MStringList_t getFieldNames() = 0;
    virtual MIndexList getFieldIndexes() = 0;
    virtual MObjectList getFieldValues() = 0;
    virtual uint64_t getFieldCount() = 0;
    ZAVREK_INTERFACE_CASTS(ICompound)
};

class ICollection : public virtual IContainer
{
public:
    virtual bool isCollection() const { return true; }
    using IContainer::get;
    using IContainer::hasKey;
    using IContainer::remove;
    using IContainer::set;
    // Key-object forms; by default the key is addressed through its text.
    virtual std::shared_ptr<MObject> get(const MObject& key);
    virtual bool set(const MObject& key, const std::shared_ptr<MObject>& item);
    virtual bool remove(uint64_t position) = 0;
    virtual bool remove(const MObject& key);
    virtual bool hasKey(const MObject& key);
    virtual MIndexList indexes() = 0;
    virtual bool hasIndex(uint64_t position) = 0;
    ZAVREK_INTERFACE_CASTS(ICollection)
};

class IVector : public virtual IContainer
{
public:
    virtual bool isVector() const { return true; }
    using IContainer::index;
    using IContainer::insert;
    using IContainer::remove;
    virtual bool add(const std::shared_ptr<MObject>& item) = 0;
    virtual bool insert(uint64_t position, const std::shared_ptr<MObject>& item) = 0;
    virtual bool hasIndex(uint64_t position) = 0;
    virtual bool index(const std::shared_ptr<MObject>& item, uint64_t& position) = 0;
    virtual bool remove(uint64_t position) = 0;
    virtual bool moveItem(uint64_t from, uint64_t to) = 0;
    virtual bool swapItems(uint64_t a, uint64_t b) = 0;
    ZAVREK_INTERFACE_CASTS(IVector)
};

class IMap : public virtual IContainer
{
public:
    virtual bool isMap() const { return true; }
    using IContainer::get;
    using IContainer::hasKey;
    using IContainer::remove;
    using IContainer::set;
    // Key-object forms taking the map's key scalar; by default the key is addressed through its text.
    virtual std::shared_ptr<MObject> get(const MObject& key);
    virtual bool set(const MObject& key, const std::shared_ptr<MObject>& item);
    virtual bool remove(const MObject& key);
    virtual bool hasKey(const MObject& key);
    ZAVREK_INTERFACE_CASTS(IMap)
};

class ISet : public virtual IContainer
{
public:
    virtual bool isSet() const { return true; }
    virtual bool add(const std::shared_ptr<MObject>& item) = 0;
    ZAVREK_INTERFACE_CASTS(ISet)
};

// A keyed collection whose items are of two kinds: leaves, and inner nodes (sub-trees, items whose
// isTree answers true). Each operation sees only the items of its own kind: a getter answers null and
// a test or a removal false for an item of the other kind. Keys are the tree's key scalar objects; an
// object of another class is no key. A tree class has this beside ICollection.
class ITree
{
public:
    virtual ~ITree() = default;
    virtual bool isCollection() const { return true; }
    virtual bool isContainer() const { return true; }
    virtual bool isTree() const { return true; }

    virtual std::shared_ptr<MObject> getFirstLeafNode() = 0;
    virtual std::shared_ptr<MObject> getLastLeafNode() = 0;
    virtual std::shared_ptr<MObject> getLeafNode(uint64_t position) = 0;
    virtual std::shared_ptr<MObject> getLeafNode(const MObject& key) = 0;
    virtual bool setLeafNode(uint64_t position, const std::shared_ptr<MObject>& item) = 0;
    virtual bool setLeafNode(const MObject& key, const std::shared_ptr<MObject>& item) = 0;
    virtual bool hasLeafNodeKey(const MObject& key) = 0;
    virtual bool hasLeafNodeIndex(uint64_t position) = 0;
    virtual bool hasLeafNodeValue(const std::shared_ptr<MObject>& item) = 0;
    virtual bool removeLeafNode(uint64_t position) = 0;
    virtual bool removeLeafNode(const MObject& key) = 0;
    virtual MObjectList getLeafNodeKeys() = 0;
    virtual MIndexList getLeafNodeIndexes() = 0;
    virtual MObjectList getLeafNodeValues() = 0;
    virtual uint64_t getLeafNodeCount() = 0;
    virtual bool removeLeafNodes() = 0;

    virtual std::shared_ptr<MObject> getFirstTreeNode() = 0;
    virtual std::shared_ptr<MObject> getLastTreeNode() = 0;
    virtual std::shared_ptr<MObject> getTreeNode(uint64_t position) = 0;
    virtual std::shared_ptr<MObject> getTreeNode(const MObject& key) = 0;
    // A new empty sub-tree stored under the key, replacing what the key held.
    virtual std::shared_ptr<MObject> createTreeNode(const MObject& key) = 0;
    virtual bool setTreeNode(uint64_t position, const std::shared_ptr<MObject>& item) = 0;
    virtual bool setTreeNode(const MObject& key, const std::shared_ptr<MObject>& item) = 0;
    virtual bool hasTreeNodeKey(const MObject& key) = 0;
    virtual bool hasTreeNodeIndex(uint64_t position) = 0;
    virtual bool hasTreeNodeValue(const std::shared_ptr<MObject>& item) = 0;
    virtual bool removeTreeNode(uint64_t position) = 0;
    virtual bool removeTreeNode(const MObject& key) = 0;
    virtual MObjectList getTreeNodeKeys() = 0;
    virtual MIndexList getTreeNodeIndexes() = 0;
    virtual MObjectList getTreeNodeValues() = 0;
    virtual uint64_t getTreeNodeCount() = 0;
    virtual bool removeTreeNodes() = 0;
    ZAVREK_INTERFACE_CASTS(ITree)
};

class IEntity
{
public:
    virtual ~IEntity() = default;
    virtual std::shared_ptr<MString> getName() const = 0;
    virtual bool setName(const std::shared_ptr<MString>& name) = 0;
    virtual std::shared_ptr<MIndex> getIndex() const = 0;
    virtual bool setIndex(const std::shared_ptr<MIndex>& index) = 0;
    virtual std::shared_ptr<MUUID> getUUID() const = 0;
    virtual bool setUUID(const std::shared_ptr<MUUID>& uuid) = 0;
    ZAVREK_INTERFACE_CASTS(IEntity)
};

class IReflector
{
public:
    virtual ~IReflector() = default;
    ZAVREK_INTERFACE_CASTS(IReflector)
};

class IType
{
public:
    virtual ~IType() = default;
    ZAVREK_INTERFACE_CASTS(IType)
};

class IField
{
public:
    virtual ~IField() = default;
    virtual MFieldGetter getGetter() const = 0;
    virtual void setGetter(MFieldGetter getter) = 0;
    virtual MFieldSetter getSetter() const = 0;
    virtual void setSetter(MFieldSetter setter) = 0;
    ZAVREK_INTERFACE_CASTS(IField)
};

using MMethodPointer = std::shared_ptr<MObject> (*)(MObject* const& object,
                                                    const std::shared_ptr<MObject>& arg);

class IMethod
{
public:
    virtual ~IMethod() = default;
    virtual MMethodPointer getPointer() const = 0;
    virtual void setPointer(MMethodPointer pointer) = 0;
    ZAVREK_INTERFACE_CASTS(IMethod)
};

// Holds one opaque reference for code that wraps foreign objects; nothing implements it yet.
class IWrapper
{
public:
    virtual ~IWrapper() = default;
    virtual void* wrapped() const = 0;
    ZAVREK_INTERFACE_CASTS(IWrapper)

protected:
    void* m_reference = nullptr;
};

} // namespace NReflection
