#pragma once

#include "Reflection/MObject.h"

#include <string>

namespace NReflection {

class MObjectFactory;
class MSerializerFactory;
class MTransactionManager;
class MPackageManager;
class MProductManager;

// The root of the core library: one per process, reached through Singleton. It hands out the five
// process-wide registries, and it is what every package definition and every plug-in entry is given.
// The class also carries the process-wide switch of change notifications.
class MRuntime : public MObject
{
    // Released in reverse order: product manager first, object factory last. A copy shares the same five
    // registries.
    ZAVREK_UNREGISTERED_CLASS(MRuntime, MObject, std::shared_ptr<MObjectFactory> objectFactory;
                              std::shared_ptr<MSerializerFactory> serializerFactory;
                              std::shared_ptr<MTransactionManager> transactionManager;
                              std::shared_ptr<MPackageManager> packageManager;
                              std::shared_ptr<MProductManager> productManager;)

public:
    ~MRuntime() override;

    static Shared& Singleton();

    // Gathers the registries (making those that do not exist yet, in the order of the members) with
    // notifications off, then switches notifications on. A copy keeps the registries it shares.
    bool initialize() override;

    std::shared_ptr<MObjectFactory> getObjectFactory() const;
    std::shared_ptr<MSerializerFactory> getSerializerFactory() const;
    std::shared_ptr<MTransactionManager> getTransactionManager() const;
    std::shared_ptr<MPackageManager> getPackageManager() const;
    std::shared_ptr<MProductManager> getProductManager() const;

    // Files a package made outside the usual package definition: names it, links it to the component of
    // that name (or to none), and files it with the package manager. False for an empty package.
    bool addPackage(const std::shared_ptr<MPackage>& package, const std::string& componentName,
                    const std::string& packageName);

    // The process-wide change-notification switch. Workers read it, so it is an atomic.
    // With set true stores the value and answers it; with set false answers the current switch.
    static bool getNotificationsEnabler(bool value, bool set);
    static bool notificationsEnabled();
    static void enableNotifications(bool value);

protected:
    // Lets go of the five registries; the registries themselves stay, and the class registry is torn
    // down by the object factory when the process ends.
    void destroy() override;
};

} // namespace NReflection
