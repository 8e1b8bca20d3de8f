/*
 * Keeps presentation texts in a map of entries and moves them between that map and the decorators
 * of the registered types. Collecting copies decorator texts into entries without overwriting what
 * an entry has; applying writes entries back into the decorators. Both walk the same name-ordered
 * list of translatable types and build field keys the same way. Loading a file combines the two:
 * read, complete with the current texts, then apply.
 */
#include "Runtime/MTranslationManager.h"

#include "Reflection/AttributeKeys.h"
#include "Reflection/ClassDefinition.h"
#include "Reflection/MCollection.h"
#include "Reflection/MContainerDecorator.h"
#include "Reflection/MField.h"
#include "Reflection/MFieldCollection.h"
#include "Reflection/MType.h"
#include "Serialization/MSerializerFactory.h"

#include <map>
#include <vector>

namespace NReflection {

ZAVREK_DEFINE_CONTAINER_CLASS(MTranslationMap)
ZAVREK_DEFINE_CLASS(MTranslationManager, "MCompound", MTranslationManager_FIELDS)

namespace {

// The order here is the order in which addTranslation fills an entry and getTranslatableAttributes
// lists the paths.
const char* const kTranslatableAttributes[] = {Attribute::InfoLabel, Attribute::InfoDescription,
                                               Attribute::UICaption, Attribute::UIHidden, Attribute::UIIcon};

// Type "Shape" and field "Width" give "Shape.Width". Filing and lookup both build the key here, so
// a change of format would orphan the entries of existing translation files.
std::string fieldKey(const std::string& typeName, const std::string& fieldName)
{
    return typeName + "." + fieldName;
}

// The registered translatable types in name order. A record left in the registration list after its name
// was taken by another type is not the registered type of that name and is passed over.
std::vector<std::shared_ptr<MType>> translatableTypesByName()
{
    std::map<std::string, std::shared_ptr<MType>> byName;
    const uint64_t count = MObjectFactory::getClassCount();
    for (uint64_t i = 0; i < count; ++i) {
        auto type = MObjectFactory::getClass(i);
        if (!type || !type->isTranslatable())
            continue;
        const std::string name = type->getNameValue();
        // Comparing the pointers drops a record whose name now belongs to another type; otherwise
        // two records could compete for one key.
        if (MObjectFactory::findClass(name) == type)
            byName.emplace(name, type);
    }
    std::vector<std::shared_ptr<MType>> types;
    types.reserve(byName.size());
    for (auto& entry : byName)
        types.push_back(entry.second);
    return types;
}

std::vector<std::shared_ptr<MField>> declaredFields(const std::shared_ptr<MType>& type)
{
    // A type without a field collection gives an empty vector, so callers can loop without a test.
    // The items themselves may be null and are tested by the callers.
    auto fields = type->getDeclaredFieldDefs();
    return fields ? fields->getValues() : std::vector<std::shared_ptr<MField>>();
}

// Translation values are texts and flags. Anything else a file holds in an entry (a group, a list of
// objects, an empty item) is no translation and is never written into a decorator.
bool isTranslationValue(const MObject::Shared& value)
{
    return IScalar::Cast(value) != nullptr;
}

} // namespace

bool MTranslationManager::initialize()
{
    MCompound::initialize();
    setTranslations(MTranslationMap::Create());
    return true;
}

std::shared_ptr<MStringObjectMap>
MTranslationManager::getTranslation(const std::shared_ptr<MString>& key) const
{
    return key ? getTranslation(key->getValue()) : nullptr;
}

std::shared_ptr<MStringObjectMap> MTranslationManager::getTranslation(const std::string& key) const
{
    auto translations = getTranslations();
    // The cast gives null both for a missing item and for one that is not an MStringObjectMap, so
    // callers need only one test.
    return translations ? std::dynamic_pointer_cast<MStringObjectMap>(translations->getItem(key)) : nullptr;
}

std::shared_ptr<MStringObjectMap>
MTranslationManager::getTranslation(const std::shared_ptr<MType>& type) const
{
    return type ? getTranslation(type->getNameValue()) : nullptr;
}

std::shared_ptr<MStringObjectMap>
MTranslationManager::getTranslation(const std::shared_ptr<MType>& type,
                                    const std::shared_ptr<MField>& field) const
{
    if (!type || !field)
        return nullptr;
    return getTranslation(fieldKey(type->getNameValue(), field->getNameValue()));
}

std::shared_ptr<MStringList> MTranslationManager::getTranslatableAttributes()
{
    // Each call builds a new list, so a caller may change its copy without affecting the collected
    // paths.
    auto list = MStringList::Create();
    for (const char* path : kTranslatableAttributes)
        list->getVector().push_back(path);
    return list;
}

bool MTranslationManager::addTypeTranslation(const std::string& typeName, const MObject::Shared& decorator)
{
    return addTranslation(typeName, decorator);
}

bool MTranslationManager::addFieldTranslation(const std::string& typeName, const std::string& fieldName,
                                              const MObject::Shared& decorator)
{
    return addTranslation(fieldKey(typeName, fieldName), decorator);
}

// Fills the gaps of one entry from a decorator. The result is true when the entry ends up with at
// least one item, even if an existing entry gained nothing in this call.
bool MTranslationManager::addTranslation(const std::string& key, const MObject::Shared& decorator)
{
    auto container = IContainer::Cast(decorator);
    if (!container)
        return false;
    auto translations = getTranslations();
    if (!translations) {
        translations = MTranslationMap::Create();
        if (!setTranslations(translations))
            return false;
    }
    // An item of another kind under the key (a damaged file) is no entry and is replaced by one.
    auto entry = getTranslation(key);
    // Remembers whether the entry is already in the map. A new one is filed only at the end, once
    // it has content, so a decorator without texts leaves no empty entry behind.
    const bool filed = entry != nullptr;
    if (!entry)
        entry = MStringObjectMap::Create();
    for (const char* path : kTranslatableAttributes) {
        // A text already present wins: if a file gives "Breite" for a caption and the decorator
        // says "Width", "Breite" stays and only the missing paths are taken from the decorator.
        if (entry->hasItemKey(path))
            continue;
        auto value = container->getByPath(path);
        auto scalar = IScalar::Cast(value);
        // Empty texts are left out, so the path stays open for a later decorator to fill under the
        // same key.
        if (!scalar || scalar->getString().empty())
            continue;
        entry->setItem(path, value);
    }
    if (entry->getItemCount() == 0)
        return false;
    if (!filed)
        translations->setItem(key, entry);
    return true;
}

void MTranslationManager::collectTranslations()
{
    for (const auto& type : translatableTypesByName()) {
        const std::string typeName = type->getNameValue();
        auto typeDecorator = type->getTypeDecorator();
        addTypeTranslation(typeName, typeDecorator);
        auto itemDecorators = typeDecorator ? typeDecorator->getItemDecorators() : nullptr;
        for (const auto& field : declaredFields(type)) {
            if (!field)
                continue;
            const std::string fieldName = field->getNameValue();
            // The field's own decorator goes first. Since addTranslation never replaces a value,
            // its texts win over those the type's decorator holds for the same field, which only
            // fill what is left.
            if (field->isTranslatable())
                addFieldTranslation(typeName, fieldName, field->getItemDecorator());
            if (itemDecorators)
                addFieldTranslation(typeName, fieldName, itemDecorators->getItem(fieldName));
        }
    }
}

// Writes in two passes per type: first the type's own entry into its decorator, then each
// translatable field's entry into that decorator's item decorators. Types without a decorator and
// fields without an entry are passed over.
void MTranslationManager::applyTranslations()
{
    for (const auto& type : translatableTypesByName()) {
        const std::string typeName = type->getNameValue();
        if (auto entry = getTranslation(typeName)) {
            if (auto decorator = type->getTypeDecorator())
                for (const auto& item : entry->getEntries())
                    if (isTranslationValue(item.second))
                        decorator->setByPath(item.first, item.second);
        }
        auto decorator = type->getTypeDecorator();
        // Without item decorators there is nowhere to put field texts, so the fields of this type
        // are skipped.
        auto itemDecorators = decorator ? decorator->getItemDecorators() : nullptr;
        if (!itemDecorators)
            continue;
        for (const auto& field : declaredFields(type)) {
            if (!field || !field->isTranslatable())
                continue;
            const std::string fieldName = field->getNameValue();
            auto entry = getTranslation(fieldKey(typeName, fieldName));
            if (!entry)
                continue;
            // The field name is put before the attribute path: path P of field "Width" is written
            // at "Width.P" in the item decorators. Every scalar in the entry is written, not only
            // those at the paths in kTranslatableAttributes.
            for (const auto& item : entry->getEntries())
                if (isTranslationValue(item.second))
                    itemDecorators->setByPath(fieldName + "." + item.first, item.second);
        }
    }
}

MTranslationManager::Shared MTranslationManager::load(const std::string& path)
{
    MObject::Shared root;
    // The root is checked by type: a file may hold any registered object.
    const bool read = MSerializerFactory::Singleton()->readAs(path, Class(), root, nullptr);
    // Null when the read failed or the root is no translation manager; both cases go on to the
    // fallback below.
    auto manager = read ? std::dynamic_pointer_cast<MTranslationManager>(root) : nullptr;
    if (manager) {
        // The file may have left the map unset.
        if (!manager->getTranslations())
            manager->setTranslations(MTranslationMap::Create());
        // Collecting first fills the gaps with the current texts and leaves the file's texts
        // alone, so applying then changes only what the file translates.
        manager->collectTranslations();
        manager->applyTranslations();
        return manager;
    }
    // The fallback is not applied, as its texts have just been taken from the decorators
    // themselves.
    manager = Create();
    manager->collectTranslations();
    return manager;
}

} // namespace NReflection
