/*
 * Checks the process-wide runtime: the registries it hands out, the notification switch, what
 * copying shares, and how it files packages. The switch and the registries outlive a single test,
 * so tests that flip the switch restore it through a guard. The package test leaves its entries in
 * place and therefore uses names of its own.
 */
#include "Reflection/MObjectFactory.h"
#include "Reflection/MTransactionManager.h"
#include "Runtime/MPackage.h"
#include "Runtime/MPackageManager.h"
#include "Runtime/MProductManager.h"
#include "Runtime/MRuntime.h"
#include "Serialization/MSerializerFactory.h"

#include <gtest/gtest.h>

using namespace NReflection;

namespace {

// Puts the notification switch back as the test found it.
struct SwitchGuard
{
    // Read when the guard is built, so declare the guard before the first change to the switch.
    // The destructor then restores the value even if a fatal assertion leaves the test early.
    bool saved = MRuntime::notificationsEnabled();
    ~SwitchGuard() { MRuntime::enableNotifications(saved); }
};

} // namespace

TEST(RuntimeTest, HandsOutTheProcessRegistries)
{
    auto& runtime = MRuntime::Singleton();
    ASSERT_TRUE(runtime);
    // Compares the addresses of the pointers themselves: Singleton returns a reference to one
    // stored pointer, not a new one each time.
    EXPECT_EQ(&runtime, &MRuntime::Singleton());
    EXPECT_EQ(runtime->getObjectFactory(), MObjectFactory::Singleton());
    EXPECT_EQ(runtime->getSerializerFactory(), MSerializerFactory::Singleton());
    EXPECT_EQ(runtime->getTransactionManager(), MTransactionManager::Singleton());
    EXPECT_EQ(runtime->getPackageManager(), MPackageManager::Singleton());
    EXPECT_EQ(runtime->getProductManager(), MProductManager::Singleton());
    // The runtime has no type of its own.
    EXPECT_EQ(runtime->getType(), MObject::Class());
    EXPECT_TRUE(runtime->isShared());
}

TEST(RuntimeTest, CreatingARuntimeSwitchesNotificationsOn)
{
    SwitchGuard guard;
    // Switched off first, so the true seen below can only come from creating the runtime.
    MRuntime::enableNotifications(false);
    auto runtime = MRuntime::Create();
    EXPECT_TRUE(MRuntime::notificationsEnabled());
    EXPECT_EQ(runtime->getPackageManager(), MPackageManager::Singleton());
}

TEST(RuntimeTest, NotificationSwitch)
{
    SwitchGuard guard;
    MRuntime::enableNotifications(true);
    // Without the set flag the value is only read.
    EXPECT_TRUE(MRuntime::getNotificationsEnabler(false, false));
    EXPECT_TRUE(MRuntime::notificationsEnabled());
    // With the second argument true, the first is stored and the new value returned, so this call
    // answers false.
    EXPECT_FALSE(MRuntime::getNotificationsEnabler(false, true));
    EXPECT_FALSE(MRuntime::notificationsEnabled());
    EXPECT_TRUE(MRuntime::getNotificationsEnabler(true, true));
    MRuntime::enableNotifications(false);
    EXPECT_FALSE(MRuntime::notificationsEnabled());
}

TEST(RuntimeTest, CopySharesTheRegistriesAndLeavesThemAlive)
{
    // Makes sure the runtime exists before the classes are counted, so that its creation cannot
    // alter the count in between.
    MRuntime::Singleton();
    const auto classes = MObjectFactory::getClassCount();
    {
        // Lives in an inner scope so that it is destroyed before the registries are checked again.
        auto copy = MRuntime::Create(*MRuntime::Singleton());
        EXPECT_EQ(copy->getObjectFactory(), MRuntime::Singleton()->getObjectFactory());
        EXPECT_EQ(copy->getSerializerFactory(), MRuntime::Singleton()->getSerializerFactory());
        EXPECT_EQ(copy->getTransactionManager(), MRuntime::Singleton()->getTransactionManager());
        EXPECT_EQ(copy->getPackageManager(), MRuntime::Singleton()->getPackageManager());
        EXPECT_EQ(copy->getProductManager(), MRuntime::Singleton()->getProductManager());
    }
    // Dropping a copy must not tear down what the rest of the process uses.
    EXPECT_EQ(MObjectFactory::getClassCount(), classes);
    EXPECT_TRUE(MObjectFactory::findClass("MObject"));
    EXPECT_TRUE(MRuntime::Singleton()->getPackageManager());
}

TEST(RuntimeTest, AddPackageFilesAPackageMadeElsewhere)
{
    auto& runtime = MRuntime::Singleton();
    // A null package is refused, and its name is not registered either.
    EXPECT_FALSE(runtime->addPackage(nullptr, "ZavrekCore", "RuntimeTestNothing"));
    EXPECT_FALSE(runtime->getPackageManager()->hasPackage("RuntimeTestNothing"));

    auto package = MPackage::Create();
    // An unknown component name does not stop the filing: the package is named and registered but
    // has no component.
    EXPECT_TRUE(runtime->addPackage(package, "NoProductListsThis", "RuntimeTestLoose"));
    EXPECT_EQ(package->getNameValue(), "RuntimeTestLoose");
    EXPECT_FALSE(package->getComponent());
    EXPECT_EQ(runtime->getPackageManager()->getPackage("RuntimeTestLoose"), package);

    // Gives the product a component with the name that addPackage is passed next, which lets the
    // second package be tied to it.
    auto product = MProductManager::Singleton()->createProduct("RUNTIMETEST", "Runtime test",
                                                               NCore::Version(), "ZavrekRuntimeAdd");
    auto other = MPackage::Create();
    EXPECT_TRUE(runtime->addPackage(other, "ZavrekRuntimeAdd", "RuntimeTestJoined"));
    EXPECT_EQ(other->getComponent(), product->getComponent("ZavrekRuntimeAdd"));
    // The component's own list is left alone.
    EXPECT_EQ(product->getComponent("ZavrekRuntimeAdd")->getPackages()->getItemCount(), 0u);
}
