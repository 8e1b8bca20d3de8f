#include "Reflection/ClassDefinition.h"
#include "ReflectionProbes.h"
#include "Runtime/MComponent.h"
#include "Runtime/MPackage.h"
#include "Runtime/MPackageManager.h"
#include "Runtime/MProductManager.h"
#include "Runtime/MRuntime.h"

#include <gtest/gtest.h>

using namespace NReflection;
using ReflectionProbes::names;

namespace PackageManagerTestTypes {

std::vector<std::string>& loadOrder()
{
    static std::vector<std::string> order;
    return order;
}

// Counts how often its types were defined; one class per component of the tests below.
#define ZAVREK_COUNTING_PACKAGE(P, Component)                                                                \
    class P : public MPackage                                                                                \
    {                                                                                                        \
        ZAVREK_PACKAGE_CLASS(P)                                                                              \
    public:                                                                                                  \
        static int loads;                                                                                    \
    };                                                                                                       \
    int P::loads = 0;                                                                                        \
    ZAVREK_DEFINE_PACKAGE_CLASS(P, Component)                                                                \
    bool P::defineTypes(const std::shared_ptr<MRuntime>&)                                                    \
    {                                                                                                        \
        ++loads;                                                                                             \
        loadOrder().push_back(#P);                                                                           \
        return true;                                                                                         \
    }

ZAVREK_COUNTING_PACKAGE(PManagerAlpha, "ZavrekManagerAlpha")
ZAVREK_COUNTING_PACKAGE(PManagerBeta, "ZavrekManagerBeta")
ZAVREK_COUNTING_PACKAGE(PManagerGamma, "ZavrekManagerAlpha")

} // namespace PackageManagerTestTypes

using namespace PackageManagerTestTypes;

namespace {

} // namespace

TEST(PackageManagerTest, LoadsComponentsInListOrder)
{
    MProductManager::Singleton()->createProduct("MANAGERTEST", "Manager test", NCore::Version(),
                                                "ZavrekManagerAlpha,ZavrekManagerBeta");
    PManagerAlpha::definePackage(nullptr, false);
    PManagerBeta::definePackage(nullptr, false);
    PManagerGamma::definePackage(nullptr, false);
    auto manager = MPackageManager::Singleton();

    EXPECT_TRUE(manager->loadComponents(""));
    EXPECT_TRUE(manager->loadComponents(" , ,"));
    EXPECT_EQ(PManagerAlpha::loads + PManagerBeta::loads + PManagerGamma::loads, 0);

    // A name in other letter case is another component.
    EXPECT_TRUE(manager->loadComponent("zavrekmanageralpha"));
    EXPECT_EQ(PManagerAlpha::loads, 0);

    EXPECT_TRUE(manager->loadComponents(" ZavrekManagerBeta , ,ZavrekManagerAlpha,NoSuchComponent"));
    EXPECT_EQ(PManagerAlpha::loads, 1);
    EXPECT_EQ(PManagerBeta::loads, 1);
    EXPECT_EQ(PManagerGamma::loads, 1);
    EXPECT_EQ(loadOrder(), (std::vector<std::string>{"PManagerBeta", "PManagerAlpha", "PManagerGamma"}));
}

TEST(PackageManagerTest, FilingOrderAndReplacement)
{
    auto manager = MPackageManager::Create();
    EXPECT_FALSE(manager->loadComponent("Anything"));
    auto b = MPackage::Create();
    auto a = MPackage::Create();
    EXPECT_TRUE(manager->setPackage("B", b));
    EXPECT_TRUE(manager->setPackage("A", a));
    EXPECT_EQ(names(manager->getPackageKeys()), (std::vector<std::string>{"B", "A"}));

    auto second = MPackage::Create();
    EXPECT_TRUE(manager->setPackage("B", second));
    EXPECT_EQ(manager->getPackageCount(), 2u);
    EXPECT_EQ(names(manager->getPackageKeys()), (std::vector<std::string>{"B", "A"}));
    EXPECT_EQ(manager->getPackage("B"), second);
    EXPECT_TRUE(manager->hasPackage("A"));
    EXPECT_FALSE(manager->hasPackage("C"));
    EXPECT_FALSE(manager->removePackage("C"));
    EXPECT_TRUE(manager->removePackage("A"));
    EXPECT_TRUE(manager->acceptsPackage(a));
    // A component no package names loads nothing and answers true.
    EXPECT_TRUE(manager->loadComponent("Anything"));
}

TEST(PackageManagerTest, CopySharesTheCollections)
{
    auto manager = MPackageManager::Create();
    auto copy = MPackageManager::Create(*manager);
    EXPECT_EQ(copy->getPackages(), manager->getPackages());
    EXPECT_EQ(copy->getPlugins(), manager->getPlugins());
    EXPECT_EQ(copy->getPluginDirs(), manager->getPluginDirs());
    auto package = MPackage::Create();
    copy->setPackage("Shared", package);
    EXPECT_EQ(manager->getPackage("Shared"), package);
}
