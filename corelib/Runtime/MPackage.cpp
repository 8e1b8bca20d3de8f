#include "Runtime/MPackage.h"

#include "Reflection/ClassDefinition.h"
#include "Runtime/MComponent.h"
#include "Runtime/MPackageDecorator.h"
#include "Runtime/MPackageManager.h"
#include "Runtime/MPlugin.h"
#include "Runtime/MProductManager.h"
#include "Runtime/MRuntime.h"

namespace NReflection {

ZAVREK_DEFINE_CLASS(MPackage, "MReflector", MPackage_FIELDS,
                    // A package belongs to its component and came from its plug-in; it owns neither.
                    type->getFieldDef("Component")->setIsReferenceValue(true);
                    type->getFieldDef("Plugin")->setIsReferenceValue(true);)

ZAVREK_DEFINE_CONTAINER_CLASS(MPackageVector)
ZAVREK_DEFINE_CONTAINER_CLASS(MPackageCollection)

MPackage::~MPackage()
{
    if (hasPrivate())
        destroy();
}

void MPackage::destroy()
{
    // Written directly: this also runs from the destructor, where the setters' protocol cannot.
    auto* record = getPrivateMPackage();
    record->TypeGroup.reset();
    record->Types.reset();
}

// The meta-objects' silence does not hold for packages: these are the containers' own announcements.
void MPackage::onItemSet(const std::string& key, const MObject::Shared& oldItem,
                         const MObject::Shared& newItem)
{
    MEntity::onItemSet(key, oldItem, newItem);
}

void MPackage::onItemInserted(uint64_t position, const std::string& key, const MObject::Shared& item)
{
    MEntity::onItemInserted(position, key, item);
}

void MPackage::onItemRemoved(const std::string& key, const MObject::Shared& item)
{
    MEntity::onItemRemoved(key, item);
}

bool MPackage::handleChange(const MObject::Shared&, const MObject::Shared& container, const std::string& key,
                            const MObject::Shared& item)
{
    notifyChangeObservers(shared_from_this(), container, key, item);
    return false;
}

bool MPackage::handleInsert(const MObject::Shared&, const MObject::Shared& container, uint64_t position,
                            const std::string& key, const MObject::Shared& item)
{
    notifyInsertObservers(shared_from_this(), container, position, key, item);
    return false;
}

bool MPackage::handleRemove(const MObject::Shared&, const MObject::Shared& container, const std::string& key,
                            const MObject::Shared& item)
{
    notifyRemoveObservers(shared_from_this(), container, key, item);
    return false;
}

bool MPackage::initialize()
{
    MReflector::initialize();
    // Unlike the other meta-objects a package tells its observers of its changes: the operation
    // libraries list its types only while it is active, and follow the types it defines. It still tells
    // no owner and is never recorded for undo.
    setAcceptNotifications(true);
    setNotifyObservers(true);
    setTypes(MTypeCollection::Create());
    setTypeGroup(MTypeGroup::Create());
    setDecorator(MPackageDecorator::Create());
    setName(MString::Create(std::string()));
    setIsActive(MBoolean::Create(true));
    return true;
}

void MPackage::initializePackage(const std::string& packageName, const std::string& componentName,
                                 const std::shared_ptr<MRuntime>& runtime)
{
    setNameValue(packageName);
    auto packages = runtime ? runtime->getPackageManager() : MPackageManager::Singleton();
    auto products = runtime ? runtime->getProductManager() : MProductManager::Singleton();
    auto self = This();
    if (packages)
        packages->setPackage(packageName, self);
    auto component = products ? products->findComponent(componentName) : nullptr;
    if (component) {
        setComponent(component);
        component->addPackage(self);
    }
}

bool MPackage::load(const std::shared_ptr<MRuntime>& runtime)
{
    return defineTypes(runtime ? runtime : MRuntime::Singleton());
}

bool MPackage::defineTypes(const std::shared_ptr<MRuntime>&)
{
    return false;
}

bool MPackage::unload()
{
    auto factory = MObjectFactory::Singleton();
    if (auto types = getTypes()) {
        for (uint64_t i = 0; i < types->getItemCount(); ++i)
            if (auto type = types->getItem(i)) {
                const auto owner = type->getPackage();
                if (!owner || owner.get() == this)
                    factory->removeClass(type);
            }
        types->removeItems();
    }
    factory->removeClass(getType());
    return true;
}

bool MPackage::getIsActiveValue() const
{
    const auto& active = getPrivateMPackage()->IsActive;
    return active && active->getValue();
}

bool MPackage::setIsActive(const std::shared_ptr<MBoolean>& active)
{
    return storeField("IsActive", getPrivateMPackage()->IsActive, active);
}

bool MPackage::setIsActiveValue(bool active)
{
    return setIsActive(MBoolean::Create(active));
}

bool MPackage::setTypeItem(const std::shared_ptr<MString>& name, const std::shared_ptr<MType>& type)
{
    auto types = getTypes();
    return types && name && types->setItem(name->getValue(), type);
}

bool MPackage::setTypeItem(const std::string& name, const std::shared_ptr<MType>& type)
{
    auto types = getTypes();
    return types && types->setItem(name, type);
}

std::shared_ptr<MType> MPackage::getTypeItem(const std::string& name) const
{
    auto types = getTypes();
    return types ? types->getItem(name) : nullptr;
}

bool MPackage::hasTypeItem(const std::string& name) const
{
    auto types = getTypes();
    return types && types->hasItemKey(name);
}

uint64_t MPackage::getTypeItemCount() const
{
    auto types = getTypes();
    return types ? types->getItemCount() : 0;
}

std::vector<std::shared_ptr<MString>> MPackage::getTypeItemKeys() const
{
    auto types = getTypes();
    return types ? types->getKeys() : std::vector<std::shared_ptr<MString>>();
}

std::vector<std::shared_ptr<MType>> MPackage::getTypeItemValues() const
{
    auto types = getTypes();
    return types ? types->getValues() : std::vector<std::shared_ptr<MType>>();
}

std::shared_ptr<MPackage> MPackage::definePackageOf(const std::shared_ptr<MType>& packageType,
                                                    const std::string& packageName,
                                                    const std::string& componentName,
                                                    const std::shared_ptr<MRuntime>& runtime, bool load)
{
    if (!packageType)
        return nullptr;
    auto package = Cast(packageType->getDefault());
    if (!package)
        return nullptr;
    if (package->getNameValue().empty())
        package->initializePackage(packageName, componentName, runtime);
    if (load)
        package->load(runtime);
    return package;
}

MPackage::TypeFiler::TypeFiler(const std::shared_ptr<MPackage>& package) : m_package(package)
{
    if (m_package) {
        m_root = m_package->getTypeGroup();
        m_rootText = m_package->getNameValue();
    }
    m_group = m_root;
    m_groupText = m_rootText;
}

void MPackage::TypeFiler::file(const std::shared_ptr<MType>& type, const std::string& key)
{
    if (!type)
        return;
    type->setPackage(m_package);
    list(type, key);
    type->setTypeGroupValue(m_groupText);
}

void MPackage::TypeFiler::file(const std::shared_ptr<MType>& type)
{
    if (type)
        file(type, type->getNameValue());
}

void MPackage::TypeFiler::list(const std::shared_ptr<MType>& type, const std::string& key)
{
    if (!type)
        return;
    if (m_package)
        m_package->setTypeItem(type->getName(), type);
    if (m_group)
        m_group->setLeafItem(key, type);
}

void MPackage::TypeFiler::openGroup(const std::string& name)
{
    if (!m_group)
        return;
    m_group = m_group->createTreeItem(name);
    m_groupText = name;
}

void MPackage::TypeFiler::closeGroup()
{
    m_group = m_root;
    m_groupText = m_rootText;
}

} // namespace NReflection
