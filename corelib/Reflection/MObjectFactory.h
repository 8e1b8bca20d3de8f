#pragma once

#include "Reflection/MObject.h"

#include <atomic>
#include <map>
#include <mutex>

namespace NReflection {

// The one registry of reflected classes in the process: types by name, by id and in registration order.
class MObjectFactory : public MObject
{
public:
    using Shared = std::shared_ptr<MObjectFactory>;

    static Shared Singleton();
    static Shared Create();
    bool initialize() override;

    static std::shared_ptr<MType> createClass(const std::string& name, const std::string& parentName,
                                              MObjectCreator creator);
    static bool addClass(const std::shared_ptr<MType>& type);
    bool removeClass(const std::shared_ptr<MType>& type);
    static std::shared_ptr<MType> findClass(const std::string& name);
    static std::shared_ptr<MType> getClass(const std::string& name) { return findClass(name); }
    static std::shared_ptr<MType> findClassById(const std::string& id);
    static std::shared_ptr<MType> getClassById(const std::string& id) { return findClassById(id); }
    static std::shared_ptr<MType> getClass(uint64_t index);
    static uint64_t getClassCount();
    static std::shared_ptr<MField> createField(const std::shared_ptr<MType>& type, const std::string& name,
                                               const std::string& typeName, MFieldGetter getter,
                                               MFieldSetter setter);

    MObject::Shared createObject(const std::string& name);

    // Defines the base types of the object model with notifications switched off.
    bool defineTypes();

    // Builds a class's type once, for the static Class of every reflected class. The parent class is
    // built first so that a type never misses its ancestor; a re-entrant call made while the class's
    // fields are defined gets the type already registered.
    static std::shared_ptr<MType> buildClass(std::shared_ptr<MType>& slot, std::atomic<bool>& ready,
                                             const char* name, const char* parentName,
                                             std::shared_ptr<MType> (*parentClass)(), MObjectCreator creator,
                                             void (*defineFields)(const std::shared_ptr<MType>&));

private:
    static std::recursive_mutex& registryMutex();

    std::map<std::string, std::shared_ptr<MType>> m_classes;
    std::map<std::string, std::shared_ptr<MType>> m_classesById;
    std::shared_ptr<MTypeVector> m_types;
};

} // namespace NReflection
