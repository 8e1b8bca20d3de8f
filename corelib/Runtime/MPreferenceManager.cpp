#include "Runtime/MPreferenceManager.h"

#include "Reflection/ClassDefinition.h"
#include "Reflection/MCollection.h"
#include "Reflection/MObjectFactory.h"
#include "Reflection/MType.h"
#include "Serialization/MSerializerFactory.h"

#include <vector>

namespace NReflection {

ZAVREK_DEFINE_CONTAINER_CLASS(MPreferenceMap)

ZAVREK_DEFINE_CLASS(MPreferenceManager, "MCompound", MPreferenceManager_FIELDS)

namespace {

// Empty parts (two dots in a row, a leading or closing dot) are dropped; spaces are kept.
std::vector<std::string> dottedParts(const std::string& path)
{
    std::vector<std::string> parts;
    MString::split(path, ".", parts, false);
    return parts;
}

} // namespace

MPreferenceManager::Shared MPreferenceManager::Create(const std::string& path)
{
    return load(path);
}

MPreferenceManager::Shared& MPreferenceManager::Singleton()
{
    static Shared manager = Create();
    return manager;
}

bool MPreferenceManager::initialize()
{
    MCompound::initialize();
    setPreferences(MPreferenceMap::Create());
    return true;
}

bool MPreferenceManager::hasPreference(const std::string& key) const
{
    auto preferences = getPreferences();
    return preferences && preferences->hasItemKey(key);
}

MObject::Shared MPreferenceManager::getPreference(const std::string& key) const
{
    auto preferences = getPreferences();
    return preferences ? preferences->getItem(key) : nullptr;
}

bool MPreferenceManager::addPreference(const std::string& key, const MObject::Shared& object)
{
    auto preferences = getPreferences();
    if (!object || !preferences)
        return false;
    // The map's set answers whether it replaced an object.
    return preferences->setItem(key, object);
}

MObject::Shared MPreferenceManager::getTypePreference(const std::string& typeName) const
{
    if (typeName.empty())
        return nullptr;
    return getPreference(typeName);
}

bool MPreferenceManager::addTypePreference(const std::shared_ptr<MType>& type, const MObject::Shared& object)
{
    if (!object || !type)
        return false;
    auto objectType = object->getType();
    if (!objectType || !objectType->is(type))
        return false;
    auto preferences = getPreferences();
    if (!preferences)
        return false;
    preferences->setItem(type->getNameValue(), object);
    return true;
}

bool MPreferenceManager::addTypePreference(const std::string& typeName, const MObject::Shared& object)
{
    if (!object)
        return false;
    auto type = MObjectFactory::findClass(typeName);
    return type && addTypePreference(type, object);
}

void MPreferenceManager::getPreferencePaths(const std::string& path, std::string& typeName, std::string& rest)
{
    const auto parts = dottedParts(path);
    if (parts.empty())
        return;
    typeName = parts[0];
    rest.clear();
    MString::join(std::vector<std::string>(parts.begin() + 1, parts.end()), ".", rest);
}

// Walks the path as setByPath would, standing in a fresh object of the declared type for a missing
// intermediate, so that a store is refused before anything is created or changed.
bool MPreferenceManager::isReachablePath(const MObject::Shared& root, const std::string& rest)
{
    const auto parts = dottedParts(rest);
    MObject::Shared reached = root;
    for (std::size_t i = 0; i < parts.size(); ++i) {
        auto container = IContainer::Cast(reached);
        if (!container || container->isInternalItem(parts[i]) || container->isWeakItem(parts[i]))
            return false;
        MObject::Shared next = container->get(parts[i]);
        if (!next && i + 1 < parts.size()) {
            auto type = container->getValueType(parts[i]);
            next = type ? type->createObject() : nullptr;
        }
        reached = next;
    }
    return !parts.empty();
}

MObject::Shared MPreferenceManager::getFieldPreference(const std::string& path) const
{
    if (path.empty())
        return nullptr;
    std::string typeName, rest;
    getPreferencePaths(path, typeName, rest);
    auto object = getPreference(typeName);
    if (!object)
        return nullptr;
    if (rest.empty())
        return object;
    auto container = IContainer::Cast(object);
    if (!container || !isReachablePath(object, rest))
        return nullptr;
    return container->getByPath(rest);
}

bool MPreferenceManager::addFieldPreference(const std::string& path, const MObject::Shared& value)
{
    if (path.empty() || !value)
        return false;
    std::string typeName, rest;
    getPreferencePaths(path, typeName, rest);
    if (typeName.empty())
        return false;
    auto type = MObjectFactory::findClass(typeName);
    if (!type)
        return false;
    auto object = getPreference(typeName);
    if (rest.empty()) {
        if (object && object == value)
            return true;
        return addTypePreference(type, value);
    }
    if (!object) {
        auto created = type->createObject();
        if (!created || !isReachablePath(created, rest) || !addTypePreference(type, created))
            return false;
        object = created;
    }
    auto container = IContainer::Cast(object);
    if (!container || !isReachablePath(object, rest))
        return false;
    return container->setByPath(rest, value);
}

bool MPreferenceManager::save(const std::string& path, const std::shared_ptr<MPreferenceManager>& manager)
{
    if (!manager)
        return false;
    return MSerializerFactory::Singleton()->write(path, manager, nullptr, "compact");
}

MPreferenceManager::Shared MPreferenceManager::load(const std::string& path)
{
    MObject::Shared root;
    if (!MSerializerFactory::Singleton()->readAs(path, Class(), root, nullptr))
        return nullptr;
    return std::dynamic_pointer_cast<MPreferenceManager>(root);
}

} // namespace NReflection
