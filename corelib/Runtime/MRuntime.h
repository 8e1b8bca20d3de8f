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
public:
    using Shared = std::shared_ptr<MRuntime>;
    using Weak = std::weak_ptr<MRuntime>;
    using ParentClass = MObject;

    // Released in reverse order: product manager first, object factory last.
    struct Private : MObject::Private
    {
        std::shared_ptr<MObjectFactory> objectFactory;
        std::shared_ptr<MSerializerFactory> serializerFactory;
        std::shared_ptr<MTransactionManager> transactionManager;
        std::shared_ptr<MPackageManager> packageManager;
        std::shared_ptr<MProductManager> productManager;
    };

    MRuntime() = default;
    // A copy shares the same five registries.
    MRuntime(const MRuntime& other);
    MRuntime& operator=(const MRuntime& other);
    ~MRuntime() override;

    static Shared& Singleton();
    static Shared Create();
    static Shared Create(const MRuntime& other);
    static Shared Cast(const MObject::Shared& object) { return std::dynamic_pointer_cast<MRuntime>(object); }
    Shared This() { return std::static_pointer_cast<MRuntime>(shared_from_this()); }

    // The runtime registers no type of its own.
    std::shared_ptr<MType> getType() const override;

    // Gathers the registries (making those that do not exist yet, in the order of the members) with
    // notifications off, then switches notifications on.
    bool initialize() override;

    std::shared_ptr<MObjectFactory> getObjectFactory() const;
    std::shared_ptr<MSerializerFactory> getSerializerFactory() const;
    std::shared_ptr<MTransactionManager> getTransactionManager() const;
    std::shared_ptr<MPackageManager> getPackageManager() const;
    std::shared_ptr<MProductManager> getProductManager() const;
    void setObjectFactory(const std::shared_ptr<MObjectFactory>& factory);
    void setSerializerFactory(const std::shared_ptr<MSerializerFactory>& factory);
    void setTransactionManager(const std::shared_ptr<MTransactionManager>& manager);
    void setPackageManager(const std::shared_ptr<MPackageManager>& manager);
    void setProductManager(const std::shared_ptr<MProductManager>& manager);

    // Files a package made outside the usual package definition: names it, links it to the component of
    // that name (or to none), and files it with the package manager. False for an empty package.
    bool addPackage(const std::shared_ptr<MPackage>& package, const std::string& componentName,
                    const std::string& packageName);

    // The process-wide change-notification switch. Workers read it, so it is an atomic.
    // With set true stores the value and answers it; with set false answers the current switch.
    static bool getNotificationsEnabler(bool value, bool set);
    static bool notificationsEnabled();
    static void enableNotifications(bool value);

    Private* getPrivateMRuntime() const { return static_cast<Private*>(getPrivate()); }

protected:
    MObject::Private* getPrivate() const override { return ensurePrivate<Private>(); }
    // Lets go of the five registries; the registries themselves stay, and the class registry is torn
    // down by the object factory when the process ends.
    void destroy() override;
    virtual MRuntime& copyStruct(const MRuntime& other);
    virtual MRuntime& copyPrivate(const MRuntime& other);
};

} // namespace NReflection
