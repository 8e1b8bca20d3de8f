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
    auto fieldType = getFieldType(name);
    auto valueType = value->getType();
    if (!fieldType || !valueType)
        return false;
    return valueType->is(fieldType);
}

bool MCompound::setFieldThrough(const std::shared_ptr<MField>& field, const MObject::Shared& value)
{
    if (!field || !field->getSetter())
        return false;
    const std::string name = field->getNameValue();
    // A value of the wrong class is refused before anything is recorded: files are read through here.
    if (value && !acceptsField(name, value))
        return false;
    MObject* self = this;
    MObject::Shared old = field->getGetter() ? field->getGetter()(self) : nullptr;
    if (isShared())
        beforeSetItem(name, value);
    const bool stored = field->getSetter()(self, value);
    private_onItemSet(name, old, value);
    return stored;
}

bool MCompound::setField(uint64_t index, const MObject::Shared& value)
{
    return setFieldThrough(fieldDef(index), value);
}

bool MCompound::setField(const std::string& name, const MObject::Shared& value)
{
    return setFieldThrough(fieldDef(name), value);
}

namespace {
bool unsetThrough(MCompound& compound, const std::shared_ptr<MField>& field)
{
    if (!field || !field->getSetter())
        return false;
    const std::string name = field->getNameValue();
    MObject* self = &compound;
    MObject::Shared old = field->getGetter() ? field->getGetter()(self) : nullptr;
    if (compound.isShared())
        compound.beforeSetItem(name, nullptr);
    const bool stored = field->getSetter()(self, nullptr);
    compound.private_onItemRemoved(name, old);
    return stored;
}
} // namespace

bool MCompound::unsetField(const std::string& name) { return unsetThrough(*this, fieldDef(name)); }
bool MCompound::unsetField(uint64_t index) { return unsetThrough(*this, fieldDef(index)); }

bool MCompound::hasField(uint64_t index) { return index < getFieldCount(); }
bool MCompound::hasFieldDef(const std::string& name) { return fieldDef(name) != nullptr; }
bool MCompound::hasField(const std::string& name) { return hasFieldDef(name) && getField(name) != nullptr; }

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
    for (uint64_t i = 0; fields && i < fields->getItemCount(); ++i)
        names.push_back(fields->getKey(i)->getValue());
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
    auto fields = type ? type->getFieldDefs() : nullptr;
    return fields ? fields->getItemCount() : 0;
}

bool MCompound::copyFieldsFrom(const std::shared_ptr<MCompound>& source, bool duplicate, bool unset)
{
    if (!source)
        return false;
    bool result = false;
    for (uint64_t i = 0; i < source->getFieldCount(); ++i) {
        const std::string name = source->getFieldName(i);
        if (!hasField(name))
            continue;
        auto value = source->getField(i);
        if (value) {
            if (duplicate)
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

bool MCompound::isWeakItem(const std::string& key)
{
    auto field = key.empty() ? nullptr : fieldDef(key);
    return field && field->getIsReferenceValue();
}

bool MCompound::isWeakItem(const MObject& key) { return isWeakItem(key.toString()); }

bool MCompound::isInternalItem(const std::string& key)
{
    auto field = key.empty() ? nullptr : fieldDef(key);
    return field && field->isInternal();
}

bool MCompound::isInternalItem(const MObject& key) { return isInternalItem(key.toString()); }

bool MCompound::isCopyableItem(const std::string& key)
{
    auto field = key.empty() ? nullptr : fieldDef(key);
    return field && field->isCopyable();
}

bool MCompound::isCopyableItem(const MObject& key) { return isCopyableItem(key.toString()); }

std::shared_ptr<MType> MCompound::getKeyType() { return MString::Class(); }
std::shared_ptr<MType> MCompound::getValueType(const std::string& key) { return getFieldType(key); }
std::shared_ptr<MType> MCompound::getValueType() { return MObject::Class(); }

MObject::Shared MCompound::get(const MObject::Shared& key) { return key ? getField(key->toString()) : nullptr; }

bool MCompound::set(const MObject::Shared& key, const MObject::Shared& item)
{
    return key ? setField(key->toString(), item) : false;
}

bool MCompound::remove(const MObject::Shared& key) { return key ? unsetField(key->toString()) : false; }

void MCompound::clear()
{
    for (uint64_t i = 0; i < getFieldCount(); ++i)
        unsetField(i);
}

bool MCompound::hasKey(const MObject::Shared& key) { return key ? hasField(key->toString()) : false; }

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

bool MCompound::setItemProperty(const std::string& itemKey, const std::string& path, const MObject::Shared& value)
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

bool MCompound::setFieldProperty(const std::string& field, const std::string& path, const MObject::Shared& value)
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
