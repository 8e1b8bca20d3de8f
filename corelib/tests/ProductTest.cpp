/*
 * Tests products, the components they list and the manager that keeps products by name. Component
 * lists are given as comma-separated text, as a string list or as a vector of names, and are read
 * back through the ordered keys. The folder tests point the user folders at a scratch directory
 * through environment variables, so paths can be compared exactly. The manager tests mostly use a
 * manager of their own, while the package test needs the singleton, where a package's component is
 * looked up.
 */
#include "Core/Configuration.h"
#include "ReflectionProbes.h"
#include "Runtime/MComponent.h"
#include "Runtime/MPackage.h"
#include "Runtime/MProduct.h"
#include "Runtime/MProductManager.h"
#include "ScratchFolder.h"

#include <gtest/gtest.h>

#include <fstream>

using namespace NReflection;
using ReflectionProbes::names;
using ZavrekTest::ScopedEnv;
using ZavrekTest::ScratchFolder;

namespace {

// Creates the missing parent folders first, since opening a file stream does not. The temporary
// stream closes at the end of its statement, so the text is written out before the caller goes on.
void writeFile(const std::string& path, const std::string& text)
{
    std::filesystem::create_directories(std::filesystem::path(path).parent_path());
    std::ofstream(path) << text;
}

} // namespace

TEST(ProductTest, FreshProductDefaults)
{
    auto product = MProduct::Create("PRODUCTFRESH");
    EXPECT_EQ(product->getNameValue(), "PRODUCTFRESH");
    EXPECT_EQ(MVersion::formatVersion(product->getVersionValue()), "0.0.0");
    EXPECT_EQ(product->getBuildNumberValue(), 1);
    EXPECT_EQ(product->getBuildDateValue(), "2013-04-16");
    for (const auto& text :
         {product->getShortCopyrightValue(), product->getCopyrightValue(), product->getLogoValue(),
          product->getSplashValue(), product->getLicenseFileValue(), product->getWebsiteValue()})
        EXPECT_EQ(text, "");
    EXPECT_EQ(product->getComponentCount(), 0u);
    EXPECT_EQ(product->getProductBuildVersion(), "0.0.0.1");

    NCore::Version version;
    version.major = 2;
    version.minor = 3;
    version.patch = 4;
    product->setVersionValue(version);
    product->setBuildNumberValue(56);
    EXPECT_EQ(product->getProductBuildVersion(), "2.3.4.56");
}

TEST(ProductTest, ComponentsFromAList)
{
    NCore::Version version;
    version.major = 1;
    // The list has a blank after its first comma and an empty piece between two others. The blank
    // is trimmed and the empty piece dropped, so four pieces give three components, in the order
    // written.
    auto product =
        MProduct::Create("PRODUCTLIST", "The title", version, "ZavrekCore, ZavrekCoreUi,,ZavrekImageCore");
    EXPECT_EQ(product->getDescriptionValue(), "The title");
    EXPECT_EQ(product->getVersionValue().major, 1);
    EXPECT_EQ(names(product->getComponentKeys()),
              (std::vector<std::string>{"ZavrekCore", "ZavrekCoreUi", "ZavrekImageCore"}));
    for (const auto& component : product->getComponentValues()) {
        EXPECT_EQ(component->getProduct(), product);
        // A new component already has a package collection, though an empty one, so callers can
        // count its packages without adding one first.
        ASSERT_TRUE(component->getPackages());
        EXPECT_EQ(component->getPackages()->getItemCount(), 0u);
        // The product owns its components; they only point back.
        EXPECT_TRUE(component->isWeakItem(std::string("Product")));
    }
    EXPECT_TRUE(product->hasComponent("ZavrekCoreUi"));
    // Component names are compared by exact case.
    EXPECT_FALSE(product->hasComponent("zavrekcoreui"));
    EXPECT_FALSE(product->getComponent("NoSuchComponent"));
    // Removing an unknown name answers false and changes nothing; the next removal takes the count
    // from three to two.
    EXPECT_FALSE(product->removeComponent("NoSuchComponent"));
    EXPECT_TRUE(product->removeComponent("ZavrekCoreUi"));
    EXPECT_EQ(product->getComponentCount(), 2u);
}

TEST(ProductTest, ComponentsFromAStringList)
{
    auto list = MStringList::CreateFromString("ZavrekCore, ZavrekCoreUi,,ZavrekImageCore");
    auto product = MProduct::Create("PRODUCTSTRINGLIST", "Title", NCore::Version(), list);
    EXPECT_EQ(names(product->getComponentKeys()),
              (std::vector<std::string>{"ZavrekCore", "ZavrekCoreUi", "ZavrekImageCore"}));
    // The manager's way of making a product must read the same string list to the same three
    // components.
    auto made =
        MProductManager::Create()->createProduct("PRODUCTSTRINGLIST", "Title", NCore::Version(), list);
    EXPECT_EQ(made->getComponentCount(), 3u);
}

TEST(ProductTest, RepeatedNameReplacesTheComponentInPlace)
{
    auto product = MProduct::Create("PRODUCTREPEAT");
    product->addComponents("First,Second");
    auto first = product->getComponent("First");
    auto package = MPackage::Create();
    first->addPackage(package);
    // Adding null answers true but stores nothing, so the count stays at one.
    EXPECT_TRUE(first->addPackage(nullptr));
    EXPECT_EQ(first->getPackages()->getItemCount(), 1u);

    // A repeated name keeps its place in the order but gets a new component with no packages. The
    // old one lives on only through the pointer held in first, so code that keeps a component
    // across this call holds one the product no longer lists.
    product->addComponents(std::vector<std::string>{"First"});
    EXPECT_EQ(names(product->getComponentKeys()), (std::vector<std::string>{"First", "Second"}));
    auto replacement = product->getComponent("First");
    EXPECT_NE(replacement, first);
    EXPECT_EQ(replacement->getPackages()->getItemCount(), 0u);
}

TEST(ProductTest, FoldersFollowTheUserFolders)
{
    // Declared before the environment objects, so it is destroyed after them and the folder
    // outlasts the variables that point into it.
    ScratchFolder home;
    ScopedEnv h("HOME", home.path());
    ScopedEnv config("XDG_CONFIG_HOME", home / "config");
    ScopedEnv cache("XDG_CACHE_HOME", home / "cache");
    ScopedEnv dirs("XDG_CONFIG_DIRS", home / "etc");
    auto product = MProduct::Create("TARNE");
    // Data follows XDG_CONFIG_HOME, documents follow HOME and the cache follows XDG_CACHE_HOME.
    // Autosave lies inside the documents folder, and each path ends with a slash.
    EXPECT_EQ(product->getProductUserDataDir(), home / "config/Zavrek/TARNE/");
    EXPECT_EQ(product->getProductUserDocumentsDir(), home / "Documents/Zavrek/TARNE/");
    EXPECT_EQ(product->getProductUserAutoSaveDir(), home / "Documents/Zavrek/TARNE/Autosave/");
    EXPECT_EQ(product->getProductUserCacheDir(), home / "cache/Zavrek/TARNE/");

    // A name that is no single folder name gives no folder at all.
    for (const std::string bad : {"", "..", "a/b"}) {
        auto odd = MProduct::Create(bad);
        EXPECT_EQ(odd->getProductUserDataDir(), "") << bad;
        // The autosave folder must be empty too, not a bare Autosave/ that would be taken relative
        // to the current directory.
        EXPECT_EQ(odd->getProductUserAutoSaveDir(), "") << bad;
    }
}

TEST(ProductTest, InstallFolderIsReadOnce)
{
    ScratchFolder home;
    ScopedEnv h("HOME", home.path());
    ScopedEnv config("XDG_CONFIG_HOME", home / "config");
    ScopedEnv dirs("XDG_CONFIG_DIRS", home / "etc");

    auto unset = MProduct::Create("PRODUCTINSTALL");
    // No settings file exists yet, so the answer is empty, and this call fixes it for the object.
    // The file is written only afterwards to prove that.
    EXPECT_EQ(unset->getProductInstallDir(), "");
    writeFile(home / "config/Zavrek/PRODUCTINSTALL/PRODUCTINSTALL.ini",
              "[General]\nInstallDir=" + home / "install" + "\n");
    // The first answer stands for the rest of the product's life.
    EXPECT_EQ(unset->getProductInstallDir(), "");
    EXPECT_EQ(unset->getProductConfig(), unset->getProductConfig());

    // A second object with the same name does read the new file, so the remembered answer belongs
    // to the object and not to the product name.
    auto product = MProduct::Create("PRODUCTINSTALL");
    EXPECT_EQ(product->getProductInstallDir(), home / "install/");
    // The earlier setting had no final slash and the answer gained one; this one already ends in a
    // slash and must not get a second.
    writeFile(home / "config/Zavrek/PRODUCTSLASH/PRODUCTSLASH.ini",
              "[General]\nInstallDir=" + home / "install/" + "\n");
    EXPECT_EQ(MProduct::Create("PRODUCTSLASH")->getProductInstallDir(), home / "install/");
}

TEST(ProductTest, ManagerMakesEachProductOnce)
{
    auto manager = MProductManager::Create();
    NCore::Version version;
    version.major = 3;
    auto first = manager->createProduct("MANAGERONE", "One", version, "ManagerShared,ManagerOnly");
    NCore::Version other;
    other.major = 9;
    // For a name already made, the title, version and component list of the new call are ignored:
    // the title stays One, the major version stays 3 and Extra is not added to the two components.
    auto again = manager->createProduct("MANAGERONE", "Another title", other, "Extra");
    EXPECT_EQ(again, first);
    EXPECT_EQ(first->getDescriptionValue(), "One");
    EXPECT_EQ(first->getVersionValue().major, 3);
    EXPECT_EQ(first->getComponentCount(), 2u);

    auto second = manager->createProduct("MANAGERTWO", "Two", version, "ManagerShared,ManagerEmpty");
    EXPECT_EQ(names(manager->getProductKeys()), (std::vector<std::string>{"MANAGERONE", "MANAGERTWO"}));
    // The product made first wins a name both list.
    EXPECT_EQ(manager->findComponent("ManagerShared"), first->getComponent("ManagerShared"));
    EXPECT_EQ(manager->findComponent("ManagerEmpty"), second->getComponent("ManagerEmpty"));
    EXPECT_FALSE(manager->findComponent("ManagerNobody"));
    // Asking for or removing an unknown product must not create an entry, so the count below is
    // still two.
    EXPECT_FALSE(manager->removeProduct("MANAGERNONE"));
    EXPECT_FALSE(manager->getProduct("MANAGERNONE"));
    EXPECT_EQ(manager->getProductCount(), 2u);

    auto plain = manager->createProduct("MANAGERPLAIN");
    EXPECT_EQ(plain->getNameValue(), "MANAGERPLAIN");
    EXPECT_EQ(plain->getComponentCount(), 0u);

    // Without a product collection nothing is made or found.
    manager->setProducts(nullptr);
    // The products are still alive through first and second, yet the manager finds none of their
    // components, because it searches only its own collection.
    EXPECT_FALSE(manager->createProduct("MANAGERLOST"));
    EXPECT_FALSE(manager->findComponent("ManagerShared"));
}

TEST(ProductTest, PackageJoinsTheComponentOfAProductMadeBefore)
{
    // The product must exist before the package is initialized, because the package joins a
    // component that is already listed. It goes into the singleton manager, so its name and its
    // component's name should stay unique among the tests.
    MProductManager::Singleton()->createProduct("PRODUCTJOIN", "Join", NCore::Version(), "ZavrekProductJoin");
    auto package = MPackage::Create();
    package->initializePackage("ProductTestJoined", "ZavrekProductJoin", nullptr);
    auto component = MProductManager::Singleton()->findComponent("ZavrekProductJoin");
    ASSERT_TRUE(component);
    EXPECT_EQ(package->getComponent(), component);
    // The link runs both ways: the package knows its component, and the component holds the
    // package exactly once.
    ASSERT_EQ(component->getPackages()->getItemCount(), 1u);
    EXPECT_EQ(component->getPackages()->getItem(0), package);
}
