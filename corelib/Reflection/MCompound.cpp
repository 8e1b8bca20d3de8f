#include "Reflection/MCompound.h"

#include "Reflection/ClassDefinition.h"
#include "Reflection/MFieldCollection.h"
#include "Reflection/MString.h"
#include "Reflection/MTransactionManager.h"

namespace NReflection {

ZAVREK_DEFINE_CLASS(MCompound, "MContainer", ZAVREK_NO_FIELDS)

std::shared_ptr<MField> MCompound::fieldDef(const std::string& name) const
{
    auto type = getType();
    return type ? type->getFieldDef(name) : nullptr;
}

std::shared_ptr<MField> MCompound::fieldDef(uint64_t index) const
{
    auto type = getType();
    return type ? type->getFieldDef(index) : nullptr;
}

const MField* MCompound::fieldDefOf(const std::string& name, std::shared_ptr<MType>& type) const
{
    // The type's list holds the definition for as long as the type lives; the class keeps its type, and
    // the caller holds a type that is asked for.
    if (const MType* record = typeRecord()) {
        const auto* slot = record->findFieldDef(name);
        return slot ? slot->get() : nullptr;
    }
    type = getType();
    const auto* slot = type ? type->findFieldDef(name) : nullptr;
    return slot ? slot->get() : nullptr;
}

std::shared_ptr<MString> MCompound::sharedKeyObject(const std::string& key)
{
    std::shared_ptr<MType> type;
    const MField* field = key.empty() ? nullptr : fieldDefOf(key, type);
    auto name = field ? field->getName() : nullptr;
    return name && name->getValue() == key ? name : nullptr;
}

std::shared_ptr<MType> MCompound::getFieldType(const std::string& name)
{
    auto field = fieldDef(name);
    if (!field)
        return MObject::Class();
    return field->getFieldType();
}

MObject::Shared MCompound::getField(uint64_t index)
{
    auto field = fieldDef(index);
    if (!field || !field->getGetter())
        return nullptr;
    MObject* self = this;
    return field->getGetter()(self);
}

MObject::Shared MCompound::getField(const std::string& name)
{
    auto field = fieldDef(name);
    if (!field || !field->getGetter())
        return nullptr;
    MObject* self = this;
    return field->getGetter()(self);
}

bool MCompound::acceptsField(const std::string& name, const MObject::Shared& value)
{
    if (!value)
        return true;
    // The value's type first: asking for it files its class, so a field declared by the name of a
    // class nobody has used yet still finds it.
    auto valueType = value->getType();
    auto fieldType = getFieldType(name);
    if (!fieldType || !valueType)
        return false;
    return valueType->is(fieldType);
}

namespace {
// The field that a set through its definition is storing into, on this thread: the store asks the
// compound whether the item under the field's name is held weakly, and that is answered from the
// definition at hand rather than by a second look-up. Classes that answer the question themselves for
// some names still get asked first.
struct FieldInFlight
{
    const MCompound* compound = nullptr;
    const std::string* name = nullptr;
    const MField* field = nullptr;
};
thread_local FieldInFlight fieldInFlight;

struct FieldInFlightScope
{
    FieldInFlightScope(const MCompound* compound, const std::string& name, const MField* field)
        : saved(fieldInFlight)
    {
        fieldInFlight = {compound, &name, field};
    }
    ~FieldInFlightScope() { fieldInFlight = saved; }
    FieldInFlightScope(const FieldInFlightScope&) = delete;
    FieldInFlightScope& operator=(const FieldInFlightScope&) = delete;
    FieldInFlight saved;
};
} // namespace

bool MCompound::setFieldThrough(const MField* field, const MObject::Shared& value)
{
    const MFieldSetter setter = field ? field->getSetter() : nullptr;
    if (!setter)
        return false;
    // The definition's own name object: its text is the key of every record and notification, without a
    // copy of the text per change. Definitions are not renamed once their type is built.
    const auto& nameObject = field->getPrivateMEntity()->Name;
    static const std::string noName;
    const std::string& name = nameObject ? nameObject->getValue() : noName;
    // A value of the wrong class is refused before anything is recorded: files are read through here. The
    // field is known already, so its type is read from it rather than looked up again by name.
    if (value) {
        if (const MType* valueRecord = value->typeRecord()) {
            if (!field->acceptsValueType(*valueRecord))
                return false;
        } else {
            auto valueType = value->getType();
            if (!valueType || !field->acceptsValueType(*valueType))
                return false;
        }
    }
    MObject* self = this;
    const MFieldGetter getter = field->getGetter();
    MObject::Shared old = getter ? getter(self) : nullptr;
    // Only a field that can be read can be known to hold the value already.
    if (getter && isNoEdit(old.get(), value.get()))
        return true;
    if (isShared()) {
        FieldInFlightScope inFlight(this, name, field);
        beforeSetItem(name, value);
    }
    const bool stored = setter(self, value);
    private_onItemSet(name, old, value);
    // A value the setter refused must not stay owned by a compound that does not hold it.
    if (!stored && isShared())
        releaseItem(value);
    return stored;
}

bool MCompound::setField(uint64_t index, const MObject::Shared& value)
{
    auto field = fieldDef(index);
    return setFieldThrough(field.get(), value);
}

bool MCompound::setField(const std::string& name, const MObject::Shared& value)
{
    // The type holds its field list, and the list the definition, for as long as the type lives.
    std::shared_ptr<MType> type;
    return setFieldThrough(fieldDefOf(name, type), value);
}

namespace {
bool unsetThrough(MCompound& compound, const std::shared_ptr<MField>& field)
{
    if (!field || !field->getSetter())
        return false;
    const std::string name = field->getNameValue();
    MObject* self = &compound;
    MObject::Shared old = field->getGetter() ? field->getGetter()(self) : nullptr;
    // An empty field set empty: nothing to take back.
    if (field->getGetter() && !old && compound.isNoEdit(nullptr, nullptr))
        return true;
    if (compound.isShared())
        compound.beforeSetItem(name, nullptr);
    const bool stored = field->getSetter()(self, nullptr);
    compound.private_onItemRemoved(name, old);
    return stored;
}
} // namespace

bool MCompound::unsetField(const std::string& name)
{
    return unsetThrough(*this, fieldDef(name));
}
bool MCompound::unsetField(uint64_t index)
{
    return unsetThrough(*this, fieldDef(index));
}

bool MCompound::hasField(uint64_t index)
{
    return index < getFieldCount();
}
bool MCompound::hasFieldDef(const std::string& name)
{
    return fieldDef(name) != nullptr;
}
bool MCompound::hasField(const std::string& name)
{
    return hasFieldDef(name) && getField(name) != nullptr;
}

std::string MCompound::getFieldName(uint64_t index)
{
    auto field = fieldDef(index);
    return field ? field->getNameValue() : std::string();
}

MStringList_t MCompound::getFieldNames()
{
    MStringList_t names;
    auto type = getType();
    if (!type)
        return names;
    auto fields = type->getFieldDefs();
    std::string name;
    for (uint64_t i = 0; fields && i < fields->getItemCount(); ++i)
        if (fields->findKey(i, name))
            names.push_back(name);
    return names;
}

MIndexList MCompound::getFieldIndexes()
{
    MIndexList indexes;
    for (uint64_t i = 0, n = getFieldCount(); i < n; ++i)
        indexes.push_back(i);
    return indexes;
}

MObjectList MCompound::getFieldValues()
{
    MObjectList out;
    for (uint64_t i = 0, n = getFieldCount(); i < n; ++i)
        out.push_back(getField(i));
    return out;
}

uint64_t MCompound::getFieldCount()
{
    auto type = getType();
    return type ? type->getFieldDefCount() : 0;
}

// Internal fields (owner link, object bits, referees) and fields that are not copyable (identities)
// belong to each object itself and are never taken from another one. A reference is shared, never
// duplicated: a deep copy of the object it refers to would be a stranger to the model.
bool MCompound::copyFieldsFrom(const std::shared_ptr<MCompound>& source, bool duplicate, bool unset)
{
    if (!source)
        return false;
    bool result = false;
    for (uint64_t i = 0; i < source->getFieldCount(); ++i) {
        const std::string name = source->getFieldName(i);
        if (!hasField(name) || isInternalItem(name) || !isCopyableItem(name))
            continue;
        auto value = source->getField(i);
        if (value) {
            if (duplicate && !isWeakItem(name))
                value = value->duplicate(true);
            setField(name, value);
            result = true;
        } else if (unset) {
            unsetField(name);
            result = true;
        }
    }
    return result;
}

namespace {
// Calls visit(key, field, item) for each field of the record whose definition has a getter and whose
// value is set, in the order of the complete field list.
template <class Visit> void forEachSetField(const MType& record, MObject* object, Visit&& visit)
{
    for (uint64_t i = 0, count = record.getFieldDefCount(); i < count; ++i) {
        const auto* slot = record.findFieldDef(i);
        const std::string* key = record.findFieldKey(i);
        const MField* field = slot ? slot->get() : nullptr;
        if (!field || !key || !field->getGetter())
            continue;
        if (MObject::Shared item = field->getGetter()(object))
            visit(*key, field, std::move(item));
    }
}
} // namespace

// A copy of the compound's own type is filled field by field through the definitions at hand: the same
// reads, questions and stores as the copy by key names (MContainer::duplicateItems), without looking each
// name up again for every step. The questions stay virtual, so a class that answers them itself for some
// names is asked as before.
bool MCompound::duplicateItems(const MObject::Shared& copy, const MObject::Shared& source, bool deep,
                               MDuplicateMap& copies)
{
    auto* target = dynamic_cast<MCompound*>(copy.get());
    const MType* record = typeRecord();
    if (!target || source.get() != this || !record || target->typeRecord() != record)
        return MContainer::duplicateItems(copy, source, deep, copies);
    if (record->getFieldDefCount() == 0)
        return false;
    forEachSetField(*record, this, [&](const std::string& key, const MField* field, MObject::Shared item) {
        bool weak = false;
        {
            FieldInFlightScope inFlight(this, key, field);
            if (!isCopyableItem(key) || !item->isCopyable())
                return;
            weak = isWeakItem(key);
        }
        if (deep && !weak) {
            auto known = copies.find(item.get());
            item = known != copies.end() ? known->second : item->duplicate_private(true, copies);
        }
        (void)target->setFieldThrough(field, item);
    });
    return true;
}

bool MCompound::visitFields(const FieldVisit& visit, bool copyableOnly)
{
    const MType* record = typeRecord();
    if (!record)
        return false;
    MObject* self = this;
    for (uint64_t i = 0, count = record->getFieldDefCount(); i < count; ++i) {
        const auto* slot = record->findFieldDef(i);
        const std::string* key = record->findFieldKey(i);
        const MField* field = slot ? slot->get() : nullptr;
        if (!key)
            continue;
        bool copyable = false;
        bool weak = false;
        {
            FieldInFlightScope inFlight(this, *key, field);
            copyable = field ? isCopyableItem(*key) : false;
            weak = field && (copyable || !copyableOnly) ? isWeakItem(*key) : false;
        }
        if (copyableOnly && !copyable)
            continue;
        // Some internal fields make their value afresh at every read: read only what is visited.
        const MObject::Shared item = field && field->getGetter() ? field->getGetter()(self) : nullptr;
        visit(*key, item, copyable, weak);
    }
    return true;
}

// The walk of MContainer::replaceItemsRec over the fields through their definitions.
bool MCompound::replaceItemsRec(ReplaceWalk& walk)
{
    const MType* record = typeRecord();
    if (!record)
        return MContainer::replaceItemsRec(walk);
    if (!walk.walked.insert(this).second)
        return true;
    forEachSetField(*record, this,
                    [&](const std::string& key, const MField* field, const MObject::Shared& item) {
                        auto found = walk.copies.find(item.get());
                        if (found != walk.copies.end()) {
                            if (found->second != item)
                                (void)setFieldThrough(field, found->second);
                            return;
                        }
                        if (!walk.copyObjects.count(item.get()))
                            return;
                        if (!walk.followWeak) {
                            FieldInFlightScope inFlight(this, key, field);
                            if (isWeakItem(key))
                                return;
                        }
                        if (auto* container = item->containerPart())
                            container->replaceItemsRec(walk);
                    });
    return true;
}

// Internal fields are left out: their values (object bits, the referee list) are never owned through
// the field, and some are made afresh by every read.
bool MCompound::holdsItem(const MObject* item)
{
    auto type = getType();
    if (!item || !type)
        return false;
    MObject* self = this;
    for (uint64_t i = 0, n = type->getFieldDefCount(); i < n; ++i) {
        const auto* slot = type->findFieldDef(i);
        const MField* field = slot ? slot->get() : nullptr;
        if (field && !field->isInternal() && !field->getIsReferenceValue() && field->getGetter() &&
            field->getGetter()(self).get() == item)
            return true;
    }
    return false;
}

std::vector<MObject::Shared> MCompound::heldItems()
{
    std::vector<MObject::Shared> items;
    const MType* record = typeRecord();
    if (!record)
        return items;
    // Internal fields are not read: some make their value afresh at every read. A class may hold some
    // fields weakly that its type does not declare so, and is asked.
    MObject* self = this;
    for (uint64_t i = 0, count = record->getFieldDefCount(); i < count; ++i) {
        const auto* slot = record->findFieldDef(i);
        const std::string* key = record->findFieldKey(i);
        const MField* field = slot ? slot->get() : nullptr;
        if (!field || !key || field->isInternal() || !field->getGetter())
            continue;
        {
            FieldInFlightScope inFlight(this, *key, field);
            if (isWeakItem(*key))
                continue;
        }
        if (MObject::Shared item = field->getGetter()(self))
            items.push_back(std::move(item));
    }
    return items;
}

bool MCompound::isWeakItem(const std::string& key)
{
    if (fieldInFlight.compound == this && fieldInFlight.name == &key)
        return fieldInFlight.field->getIsReferenceValue();
    std::shared_ptr<MType> type;
    const MField* field = key.empty() ? nullptr : fieldDefOf(key, type);
    return field && field->getIsReferenceValue();
}

namespace {
// Only a text scalar names a field; any other key object names none.
const MString* fieldKey(const MObject& key)
{
    return dynamic_cast<const MString*>(&key);
}
std::shared_ptr<MString> fieldKey(const MObject::Shared& key)
{
    return std::dynamic_pointer_cast<MString>(key);
}
} // namespace

bool MCompound::isWeakItem(const MObject& key)
{
    auto* name = fieldKey(key);
    return name && isWeakItem(name->getValue());
}

bool MCompound::isInternalItem(const std::string& key)
{
    std::shared_ptr<MType> type;
    const MField* field = key.empty() ? nullptr : fieldDefOf(key, type);
    return field && field->isInternal();
}

bool MCompound::isInternalItem(const MObject& key)
{
    auto* name = fieldKey(key);
    return name && isInternalItem(name->getValue());
}

bool MCompound::isCopyableItem(const std::string& key)
{
    if (fieldInFlight.compound == this && fieldInFlight.name == &key)
        return fieldInFlight.field->isCopyable();
    std::shared_ptr<MType> type;
    const MField* field = key.empty() ? nullptr : fieldDefOf(key, type);
    return field && field->isCopyable();
}

bool MCompound::isCopyableItem(const MObject& key)
{
    auto* name = fieldKey(key);
    return name && isCopyableItem(name->getValue());
}

std::shared_ptr<MType> MCompound::getKeyType()
{
    return MString::Class();
}
std::shared_ptr<MType> MCompound::getValueType(const std::string& key)
{
    return getFieldType(key);
}
std::shared_ptr<MType> MCompound::getValueType()
{
    return MObject::Class();
}

MObject::Shared MCompound::get(const MObject::Shared& key)
{
    auto name = fieldKey(key);
    return name ? getField(name->getValue()) : nullptr;
}

bool MCompound::set(const MObject::Shared& key, const MObject::Shared& item)
{
    auto name = fieldKey(key);
    return name && setField(name->getValue(), item);
}

bool MCompound::remove(const MObject::Shared& key)
{
    auto name = fieldKey(key);
    return name && unsetField(name->getValue());
}

// The internal fields (owner link, object bits, referees) are the object's own machinery, not items:
// clearing empties the others only.
void MCompound::clear()
{
    for (uint64_t i = 0; i < getFieldCount(); ++i)
        if (!isInternalItem(i))
            unsetField(i);
}

// By key object the question is whether the field exists, whatever it holds.
bool MCompound::hasKey(const MObject::Shared& key)
{
    auto name = fieldKey(key);
    return name && hasFieldDef(name->getValue());
}

bool MCompound::hasValue(const MObject::Shared& item)
{
    for (uint64_t i = 0, n = getFieldCount(); i < n; ++i)
        if (getField(i) == item)
            return true;
    return false;
}

bool MCompound::removeValue(const MObject::Shared& item)
{
    for (uint64_t i = 0, n = getFieldCount(); i < n; ++i)
        if (getField(i) == item)
            return unsetField(i);
    return false;
}

bool MCompound::index(const std::string& key, uint64_t& position)
{
    auto type = getType();
    auto fields = type ? type->getFieldDefs() : nullptr;
    return fields && fields->findIndex(key, position);
}

MObject::Shared MCompound::key(uint64_t position)
{
    if (position >= getFieldCount())
        return nullptr;
    return MString::Create(getFieldName(position));
}

MObjectList MCompound::keys()
{
    MObjectList out;
    for (const auto& name : getFieldNames())
        out.push_back(MString::Create(name));
    return out;
}

MObject::Shared MCompound::getItemProperty(const std::string& itemKey, const std::string& path)
{
    return getFieldProperty(itemKey, path);
}

bool MCompound::setItemProperty(const std::string& itemKey, const std::string& path,
                                const MObject::Shared& value)
{
    return setFieldProperty(itemKey, path, value);
}

MObject::Shared MCompound::findItemProperty(const std::string& itemKey, const std::string& path)
{
    return findFieldProperty(itemKey, path);
}

MObject::Shared MCompound::getFieldProperty(const std::string& field, const std::string& path)
{
    return MContainer::getItemProperty(field, path);
}

bool MCompound::setFieldProperty(const std::string& field, const std::string& path,
                                 const MObject::Shared& value)
{
    return MContainer::setItemProperty(field, path, value);
}

MObject::Shared MCompound::findFieldProperty(const std::string& field, const std::string& path)
{
    if (auto own = getFieldProperty(field, path))
        return own;
    // A type's own field properties already take in its ancestors; its type has nothing to add.
    if (!dynamic_cast<MType*>(this))
        if (auto type = getType())
            if (auto declared = type->getFieldProperty(field, path))
                return declared;
    if (auto value = getField(field))
        return value->findDecoration(path);
    return nullptr;
}

} // namespace NReflection
