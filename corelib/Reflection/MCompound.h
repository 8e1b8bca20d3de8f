#pragma once

#include "Reflection/MContainer.h"

#include <functional>

namespace NReflection {

// A reflected record whose items are the fields of its type, in the order of the type's complete field
// list; every generic read and write of a field goes through the field's definition.
class MCompound : public MContainer, public ICompound
{
    ZAVREK_CLASS(MCompound, MContainer, ZAVREK_NO_FIELDS)

public:
    bool isCompound() const override { return true; }
    bool isContainer() const override { return true; }

    // ICompound
    std::shared_ptr<MType> getFieldType(const std::string& name) override;
    MObject::Shared getField(uint64_t index) override;
    MObject::Shared getField(const std::string& name) override;
    bool setField(uint64_t index, const MObject::Shared& value) override;
    bool setField(const std::string& name, const MObject::Shared& value) override;
    bool unsetField(const std::string& name);
    bool unsetField(uint64_t index);
    bool hasField(uint64_t index) override;
    // By text: the field exists and holds a value. hasFieldDef only asks whether it exists.
    bool hasField(const std::string& name) override;
    bool hasFieldDef(const std::string& name);
    bool acceptsField(const std::string& name, const MObject::Shared& value);
    bool copyFieldsFrom(const std::shared_ptr<MCompound>& source, bool duplicate, bool unset);
    std::string getFieldName(uint64_t index) override;
    MStringList_t getFieldNames() override;
    MIndexList getFieldIndexes() override;
    MObjectList getFieldValues() override;
    uint64_t getFieldCount() override;

    // Calls visit(key, item, copyable, weak) for every field in the order of strKeys (or only for those
    // isCopyableItem allows, whose items alone are then read), with the item get gives and what
    // isCopyableItem and isWeakItem answer for the key, read through the definitions at hand; false,
    // visiting nothing, for a compound whose fields are to be read by key (the walk then goes by strKeys).
    using FieldVisit =
        std::function<void(const std::string& key, const MObject::Shared& item, bool copyable, bool weak)>;
    virtual bool visitFields(const FieldVisit& visit, bool copyableOnly = false);

    // MContainer
    bool duplicateItems(const MObject::Shared& copy, const MObject::Shared& source, bool deep,
                        MDuplicateMap& copies) override;

    // IContainer
    bool holdsItem(const MObject* item) override;
    bool isWeakItem(const std::string& key) override;
    bool isWeakItem(const MObject& key) override;
    bool isInternalItem(const std::string& key) override;
    bool isInternalItem(const MObject& key) override;
    bool isCopyableItem(const std::string& key) override;
    bool isCopyableItem(const MObject& key) override;
    using IContainer::isCopyableItem;
    using IContainer::isInternalItem;
    using IContainer::isWeakItem;
    std::shared_ptr<MType> getKeyType() override;
    std::shared_ptr<MType> getValueType(const std::string& key) override;
    std::shared_ptr<MType> getValueType() override;
    MObject::Shared get(uint64_t position) override { return getField(position); }
    MObject::Shared get(const std::string& key) override { return getField(key); }
    MObject::Shared get(const MObject::Shared& key) override;
    bool set(uint64_t position, const MObject::Shared& item) override { return setField(position, item); }
    bool set(const std::string& key, const MObject::Shared& item) override { return setField(key, item); }
    bool set(const MObject::Shared& key, const MObject::Shared& item) override;
    bool insert(uint64_t, const std::string& key, const MObject::Shared& item) override
    {
        return setField(key, item);
    }
    bool insert(uint64_t, const MObject::Shared& key, const MObject::Shared& item) override
    {
        return set(key, item);
    }
    uint64_t count() override { return getFieldCount(); }
    bool remove(const std::string& key) override { return unsetField(key); }
    bool remove(const MObject::Shared& key) override;
    void clear() override;
    bool hasKey(const std::string& key) override { return hasField(key); }
    bool hasKey(const MObject::Shared& key) override;
    bool hasValue(const MObject::Shared& item) override;
    bool removeValue(const MObject::Shared& item) override;
    MStringList_t strKeys() override { return getFieldNames(); }
    bool index(const std::string& key, uint64_t& position) override;
    MObject::Shared key(uint64_t position) override;
    MObjectList keys() override;
    MObjectList values() override { return getFieldValues(); }
    // The field definition's own name object: every recorded change of a field shares it.
    std::shared_ptr<MString> sharedKeyObject(const std::string& key) override;

    // Field properties: per-field decorations of this object, then of its type.
    MObject::Shared getItemProperty(const std::string& itemKey, const std::string& path) override;
    bool setItemProperty(const std::string& itemKey, const std::string& path,
                         const MObject::Shared& value) override;
    MObject::Shared findItemProperty(const std::string& itemKey, const std::string& path) override;
    virtual MObject::Shared getFieldProperty(const std::string& field, const std::string& path);
    virtual bool setFieldProperty(const std::string& field, const std::string& path,
                                  const MObject::Shared& value);
    virtual MObject::Shared findFieldProperty(const std::string& field, const std::string& path);

protected:
    std::shared_ptr<MField> fieldDef(const std::string& name) const;
    std::shared_ptr<MField> fieldDef(uint64_t index) const;
    const MField* fieldDefOf(const std::string& name, std::shared_ptr<MType>& type) const;
    bool setFieldThrough(const MField* field, const MObject::Shared& value);
    bool replaceItemsRec(ReplaceWalk& walk) override;
    std::vector<MObject::Shared> heldItems() override;
};

} // namespace NReflection
