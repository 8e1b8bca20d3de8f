/*
 * Gathers five process-wide registries into one runtime object and hands them out as shared
 * pointers. Singleton creates the runtime, initialize fills its private record from the
 * registries' own singletons, and the getters read that record. After destroy the getters answer
 * null, which addPackage allows for. The notification functions pass straight through to
 * MNotificationDisabler and keep no state here.
 */
#include "Runtime/MRuntime.h"

#include "Reflection/MNotificationDisabler.h"
#include "Reflection/MObjectFactory.h"
#include "Reflection/MTransactionManager.h"
#include "Runtime/MPackage.h"
#include "Runtime/MPackageManager.h"
#include "Runtime/MProductManager.h"
#include "Serialization/MSerializerFactory.h"

#include <atomic>

namespace NReflection {

bool MRuntime::getNotificationsEnabler(bool value, bool set)
{
    // With set false the value argument is ignored and the call is a plain read.
    if (set)
        MNotificationDisabler::enableNotifications(value);
    return MNotificationDisabler::notificationsEnabled();
}

bool MRuntime::notificationsEnabled()
{
    return MNotificationDisabler::notificationsEnabled();
}

void MRuntime::enableNotifications(bool value)
{
    MNotificationDisabler::enableNotifications(value);
}

MRuntime::~MRuntime()
{
    if (hasPrivate())
        destroy();
}

MRuntime::Shared& MRuntime::Singleton()
{
    // The static local is made on the first call, and later calls return a reference to the same
    // pointer.
    static Shared runtime = Create();
    return runtime;
}

bool MRuntime::initialize()
{
    MObject::initialize();
    auto* record = getPrivateMRuntime();
    // One registry already held is enough to skip the gathering, so a copy keeps its shared
    // registries and the notification switch stays untouched.
    if (record->objectFactory || record->serializerFactory || record->transactionManager ||
        record->packageManager || record->productManager)
        return true;
    enableNotifications(false);
    record->objectFactory = MObjectFactory::Singleton();
    record->serializerFactory = MSerializerFactory::Singleton();
    record->transactionManager = MTransactionManager::Singleton();
    record->packageManager = MPackageManager::Singleton();
    record->productManager = MProductManager::Singleton();
    // Switches notifications on whatever their state was before the gathering.
    enableNotifications(true);
    return true;
}

void MRuntime::destroy()
{
    // A runtime that goes (a copy, or the process's at exit) only lets go of its references: tearing
    // down the class registry here would take every type from under the rest of the process.
    auto* record = getPrivateMRuntime();
    record->productManager.reset();
    record->packageManager.reset();
    record->transactionManager.reset();
    record->serializerFactory.reset();
    record->objectFactory.reset();
}

std::shared_ptr<MObjectFactory> MRuntime::getObjectFactory() const
{
    return getPrivateMRuntime()->objectFactory;
}

std::shared_ptr<MSerializerFactory> MRuntime::getSerializerFactory() const
{
    return getPrivateMRuntime()->serializerFactory;
}

std::shared_ptr<MTransactionManager> MRuntime::getTransactionManager() const
{
    return getPrivateMRuntime()->transactionManager;
}

std::shared_ptr<MPackageManager> MRuntime::getPackageManager() const
{
    return getPrivateMRuntime()->packageManager;
}

std::shared_ptr<MProductManager> MRuntime::getProductManager() const
{
    return getPrivateMRuntime()->productManager;
}

bool MRuntime::addPackage(const std::shared_ptr<MPackage>& package, const std::string& componentName,
                          const std::string& packageName)
{
    if (!package)
        return false;
    package->setName(MString::Create(packageName));
    // Without a product manager the package is still named, with its component set to null.
    // Without a package manager it is not filed, yet the answer is true.
    auto products = getProductManager();
    package->setComponent(products ? products->findComponent(componentName) : nullptr);
    if (auto packages = getPackageManager())
        packages->setPackage(packageName, package);
    return true;
}

} // namespace NReflection
