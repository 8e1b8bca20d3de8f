#include "Reflection/MObjectFactory.h"

#include "Reflection/MBitField.h"
#include "Reflection/MCompound.h"
#include "Reflection/MContainerValidator.h"
#include "Reflection/MEntity.h"
#include "Reflection/MField.h"
#include "Reflection/MObjectVector.h"
#include "Reflection/MReflector.h"
#include "Reflection/MType.h"

#include <cstdio>
#include <cstdlib>

namespace NReflection {

std::recursive_mutex& MObjectFactory::registryMutex()
{
    static std::recursive_mutex mutex;
    return mutex;
}

namespace {
std::atomic<uint64_t>& registryGenerationCounter()
{
    static std::atomic<uint64_t> generation{0};
    return generation;
}
} // namespace

uint64_t MObjectFactory::registryGeneration()
{
    return registryGenerationCounter().load(std::memory_order_acquire);
}

MObjectFactory::~MObjectFactory()
{
    destroy();
}

void MObjectFactory::destroy()
{
    // Types hold their descendants and associates strongly; breaking those links lets them go.
    std::map<std::string, std::shared_ptr<MType>> classes;
    {
        std::lock_guard<std::recursive_mutex> lock(registryMutex());
        classes.swap(m_classes);
        registryGenerationCounter().fetch_add(1, std::memory_order_acq_rel);
        m_classesById.clear();
        m_types.reset();
    }
    for (const auto& entry : classes)
        if (entry.second)
            entry.second->destroy();
}

MObjectFactory::Shared MObjectFactory::Singleton()
{
    // Made first so that it is destroyed last: the factory's teardown takes it.
    registryMutex();
    static Shared factory = Create();
    return factory;
}

bool MObjectFactory::initialize()
{
    MObject::initialize();
    setNotifyAll(false);
    m_types = MTypeVector::Create();
    return true;
}

std::shared_ptr<MType> MObjectFactory::buildClass(std::shared_ptr<MType>& slot, std::atomic<bool>& ready,
                                                  const char* name, const char* parentName,
                                                  std::shared_ptr<MType> (*parentClass)(),
                                                  MObjectCreator creator,
                                                  void (*defineFields)(const std::shared_ptr<MType>&))
{
    std::lock_guard<std::recursive_mutex> lock(registryMutex());
    if (slot)
        return slot;
    if (parentClass && parentName && *parentName) {
        auto parent = parentClass();
        // The registered parent is the type of the C++ base class; a definition that names another type
        // is a fault of the program that no caller could recover from, so it stops here, at start-up.
        const std::string parentTypeName = parent ? parent->getNameValue() : std::string();
        if (parentTypeName != parentName) {
            std::fprintf(
                stderr, "zavrek: class %s names the parent type \"%s\", but its C++ base is of type \"%s\"\n",
                name, parentName, parentTypeName.c_str());
            std::abort();
        }
        // The parent's fields may have built this class already.
        if (slot)
            return slot;
    }
    // Another library may carry its own copy of the class and have built the type first: then the type
    // is that one, with the fields that copy defined, and defining them again would add them twice.
    const bool known = static_cast<bool>(findClass(name));
    slot = createClass(name, parentName ? parentName : "", creator);
    if (defineFields && !known)
        defineFields(slot);
    ready.store(true, std::memory_order_release);
    return slot;
}

std::shared_ptr<MType> MObjectFactory::createClass(const std::string& name, const std::string& parentName,
                                                   MObjectCreator creator)
{
    std::lock_guard<std::recursive_mutex> lock(registryMutex());
    if (auto known = findClass(name))
        return known;
    auto type = MType::Create(name, findClass(parentName), creator);
    addClass(type);
    return type;
}

bool MObjectFactory::addClass(const std::shared_ptr<MType>& type)
{
    if (!type)
        return false;
    std::lock_guard<std::recursive_mutex> lock(registryMutex());
    auto factory = Singleton();
    const std::string name = type->getNameValue();
    if (factory->m_classes.count(name))
        return false;
    factory->m_classes.emplace(name, type);
    if (factory->m_types)
        factory->m_types->addItem(type);
    factory->m_classesById.emplace(type->getTypeId(), type);
    return true;
}

bool MObjectFactory::removeClass(const std::shared_ptr<MType>& type)
{
    if (!type)
        return false;
    std::lock_guard<std::recursive_mutex> lock(registryMutex());
    auto factory = Singleton();
    auto byName = factory->m_classes.find(type->getNameValue());
    if (byName != factory->m_classes.end()) {
        factory->m_classes.erase(byName);
        registryGenerationCounter().fetch_add(1, std::memory_order_acq_rel);
    }
    auto byId = factory->m_classesById.find(type->getTypeId());
    if (byId != factory->m_classesById.end())
        factory->m_classesById.erase(byId);
    if (factory->m_types)
        factory->m_types->removeItemValue(type);
    return true;
}

std::shared_ptr<MType> MObjectFactory::findClass(const std::string& name)
{
    if (name.empty())
        return nullptr;
    std::lock_guard<std::recursive_mutex> lock(registryMutex());
    auto factory = Singleton();
    auto it = factory->m_classes.find(name);
    return it != factory->m_classes.end() ? it->second : nullptr;
}

std::shared_ptr<MType> MObjectFactory::findClassById(const std::string& id)
{
    if (id.empty())
        return nullptr;
    std::lock_guard<std::recursive_mutex> lock(registryMutex());
    auto factory = Singleton();
    auto it = factory->m_classesById.find(id);
    return it != factory->m_classesById.end() ? it->second : nullptr;
}

std::shared_ptr<MType> MObjectFactory::getClass(uint64_t index)
{
    std::lock_guard<std::recursive_mutex> lock(registryMutex());
    const auto& types = Singleton()->m_types;
    return types ? types->getItem(index) : nullptr;
}

uint64_t MObjectFactory::getClassCount()
{
    std::lock_guard<std::recursive_mutex> lock(registryMutex());
    const auto& types = Singleton()->m_types;
    return types ? types->getItemCount() : 0;
}

std::shared_ptr<MField> MObjectFactory::createField(const std::shared_ptr<MType>& type,
                                                    const std::string& name, const std::string& typeName,
                                                    MFieldGetter getter, MFieldSetter setter)
{
    auto field = MField::Create(name, typeName, getter, setter);
    if (type)
        type->addFieldDef(field);
    return field;
}

MObject::Shared MObjectFactory::createObject(const std::string& name)
{
    auto type = findClass(name);
    return type ? type->createObject() : nullptr;
}

std::shared_ptr<MType> MObjectFactory::getValidatorType(const MObject::Shared& object)
{
    auto type = object ? object->getType() : nullptr;
    if (!type)
        return nullptr;
    // Building the container validator's class binds it to every container type.
    MContainerValidator::Class();
    return type->getAssociateOfTypeRec(MValidator::Class());
}

std::shared_ptr<MValidator> MObjectFactory::createValidator(const MObject::Shared& object)
{
    if (auto type = getValidatorType(object))
        if (auto validator = std::dynamic_pointer_cast<MValidator>(type->createObject())) {
            validator->setTarget(object);
            return validator;
        }
    return MValidator::Create(object);
}

std::shared_ptr<MContainerValidator>
MObjectFactory::createContainerValidator(const MObject::Shared& container)
{
    auto type = container ? container->getType() : nullptr;
    if (!type)
        return nullptr;
    if (auto validatorType = type->getAssociateOfTypeRec(MContainerValidator::Class()))
        if (auto validator = std::dynamic_pointer_cast<MContainerValidator>(validatorType->createObject())) {
            validator->setTarget(container);
            return validator;
        }
    return MContainerValidator::Create(container);
}

} // namespace NReflection
