#include "Reflection/MObjectFactory.h"
#include "Reflection/MType.h"
#include "Runtime/MComponent.h"
#include "Runtime/MPackageManager.h"
#include "Runtime/MPlugin.h"
#include "Runtime/MProductManager.h"
#include "Runtime/MRuntime.h"
#include "ScratchFolder.h"

#include <gtest/gtest.h>

#include <cctype>
#include <filesystem>
#include <fstream>
#include <memory>

using namespace NReflection;
using ZavrekTest::ScopedEnv;
using ZavrekTest::ScratchFolder;
namespace fs = std::filesystem;

namespace {

constexpr const char* kComponent = "ZavrekPluginTest";

std::vector<std::string> keyTexts(const std::vector<std::shared_ptr<MString>>& keys)
{
    std::vector<std::string> out;
    for (const auto& key : keys)
        out.push_back(key ? key->getValue() : "<null>");
    return out;
}

// An installation folder with a plug-ins folder, named by the settings file of a product of the test's
// own name, in a private HOME. The package manager's loader state is reset, so each test lists again.
class PluginTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        m_home = std::make_unique<ScopedEnv>("HOME", m_root.path());
        m_config = std::make_unique<ScopedEnv>("XDG_CONFIG_HOME", m_root / "config");
        m_dirs = std::make_unique<ScopedEnv>("XDG_CONFIG_DIRS", m_root / "etc");
        m_install = m_root / "install/";
        makeFolder(m_install);
        makeFolder(plugins());

        std::string name = ::testing::UnitTest::GetInstance()->current_test_info()->name();
        for (char& c : name)
            c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
        m_productName = "PLUGIN" + name;
        const std::string ini = m_root / ("config/Zavrek/" + m_productName + "/" + m_productName + ".ini");
        fs::create_directories(fs::path(ini).parent_path());
        std::ofstream(ini) << "[General]\nInstallDir=" << m_install << "\n";

        // The component the test plug-in names lives in one product of its own.
        MProductManager::Singleton()->createProduct("PLUGINHOST", "Plug-in host", NCore::Version(),
                                                    kComponent);
        m_product = MProductManager::Singleton()->createProduct(m_productName);

        auto manager = MPackageManager::Singleton();
        manager->setPluginDirs(MStringStringCollection::Create());
        manager->setPlugins(MPluginCollection::Create());
        manager->clearMessages();
    }

    static void makeFolder(const std::string& path)
    {
        fs::create_directories(path);
        fs::permissions(path, fs::perms(0755));
    }

    std::string plugins() const { return m_install + "plugins/"; }

    // Copies a built test library into a plug-in folder under the given file name.
    void addLibrary(const std::string& folder, const std::string& file, const std::string& built)
    {
        makeFolder(plugins() + folder);
        const std::string target = plugins() + folder + "/" + file;
        fs::copy_file(std::string(ZAVREK_TEST_PLUGIN_DIR) + "/" + built, target,
                      fs::copy_options::overwrite_existing);
        fs::permissions(target, fs::perms(0755));
    }

    static std::string allMessages()
    {
        std::string text;
        for (const auto& message : MPackageManager::Singleton()->getMessages())
            text += message + "\n";
        return text;
    }

    static bool hasMessage(const std::string& part1, const std::string& part2)
    {
        for (const auto& message : MPackageManager::Singleton()->getMessages())
            if (message.find(part1) != std::string::npos && message.find(part2) != std::string::npos)
                return true;
        return false;
    }

    ScratchFolder m_root;
    std::unique_ptr<ScopedEnv> m_home, m_config, m_dirs;
    std::string m_install;
    std::string m_productName;
    std::shared_ptr<MProduct> m_product;
};

} // namespace

TEST_F(PluginTest, PackageOfAPluginIsLoadedByItsComponent)
{
    addLibrary("testplug", "testplug-model.so", "testplug-model.so");
    auto manager = MPackageManager::Singleton();
    ASSERT_EQ(m_product->getProductInstallDir(), m_install);

    EXPECT_TRUE(manager->loadPlugins(m_product, false)) << allMessages();
    EXPECT_TRUE(manager->getMessages().empty()) << allMessages();
    auto record = manager->getPlugins()->getItem("testplug");
    ASSERT_TRUE(record);
    EXPECT_EQ(record->getNameValue(), "testplug");
    ASSERT_EQ(record->getLibraries()->getItemCount(), 1u);
    EXPECT_TRUE(record->getLibraries()->getItem(0)->isOpen());
    auto package = record->getPackages()->getItem("PTestPlugin");
    ASSERT_TRUE(package);
    EXPECT_EQ(package->getPlugin(), record);
    EXPECT_EQ(manager->getPackage("PTestPlugin"), package);
    auto component = MProductManager::Singleton()->findComponent(kComponent);
    ASSERT_TRUE(component);
    EXPECT_EQ(package->getComponent(), component);
    EXPECT_TRUE(component->getPackages()->containsItem(package));
    // Loaded with the flag off, the package has defined no types yet.
    EXPECT_EQ(package->getTypeItemCount(), 0u);

    EXPECT_TRUE(manager->loadComponents(std::string("SomethingElse, ") + kComponent));
    auto thing = MObjectFactory::findClass("TPluginThing");
    ASSERT_TRUE(thing);
    EXPECT_EQ(thing->getPackage(), package);
    EXPECT_EQ(thing->getTypeGroupValue(), "PTestPlugin");
    auto other = MObjectFactory::findClass("TPluginOther");
    ASSERT_TRUE(other);
    EXPECT_TRUE(other->is(thing));
    EXPECT_EQ(other->getTypeGroupValue(), "Others");
    EXPECT_EQ(package->getTypeGroup()->getTreeItem("Others")->getLeafItem("TPluginOther"), other);

    // An object made by name from the plug-in's type traces back to its component and product.
    auto object = MObjectFactory::Singleton()->createObject("TPluginThing");
    ASSERT_TRUE(object);
    EXPECT_EQ(object->getType(), thing);
    EXPECT_EQ(object->getComponent(), component);
    EXPECT_EQ(object->getProduct(), MProductManager::Singleton()->getProduct("PLUGINHOST"));
    auto compound = std::dynamic_pointer_cast<MCompound>(object);
    ASSERT_TRUE(compound);
    EXPECT_TRUE(compound->setField("Label", MString::Create("from the plug-in")));
    EXPECT_EQ(std::dynamic_pointer_cast<MString>(compound->getField("Label"))->getValue(),
              "from the plug-in");

    // A second call lists nothing and loads nothing new.
    EXPECT_TRUE(manager->loadPlugins(m_product, false));
    EXPECT_EQ(manager->getPlugins()->getItemCount(), 1u);
    EXPECT_EQ(record->getLibraries()->getItemCount(), 1u);
    EXPECT_TRUE(manager->getMessages().empty()) << allMessages();
    EXPECT_FALSE(MPlugin::Create(plugins(), "testplug", false));
}

TEST_F(PluginTest, LoadFlagDefinesTypesWhileLoading)
{
    addLibrary("testplug", "testplug-ui.so", "testplug-model.so");
    auto manager = MPackageManager::Singleton();
    EXPECT_TRUE(manager->loadPlugins(m_product, true)) << allMessages();
    auto record = manager->getPlugins()->getItem("testplug");
    ASSERT_TRUE(record);
    ASSERT_EQ(record->getLibraries()->getItemCount(), 1u);
    auto package = manager->getPackage("PTestPlugin");
    ASSERT_TRUE(package);
    EXPECT_EQ(package->getTypeItemCount(), 2u);
    EXPECT_TRUE(MObjectFactory::findClass("TPluginOther"));
    EXPECT_TRUE(record->defineTypes(nullptr));
    EXPECT_EQ(package->getTypeItemCount(), 2u);
}

TEST_F(PluginTest, FoldersAreTakenInNameOrderAndFilesIgnored)
{
    for (const char* name : {"zeta", "alpha", "mid"})
        makeFolder(plugins() + name);
    std::ofstream(plugins() + "stray-model.so") << "not a folder";
    auto manager = MPackageManager::Singleton();
    EXPECT_TRUE(manager->loadPlugins(m_product, false)) << allMessages();
    EXPECT_EQ(manager->getPluginDirs()->strKeys(), (MStringList_t{"alpha", "mid", "zeta"}));
    EXPECT_EQ(manager->getPluginDirs()->getItem("alpha")->getValue(), plugins());
    EXPECT_EQ(keyTexts(manager->getPlugins()->getKeys()), (std::vector<std::string>{"alpha", "mid", "zeta"}));
    // A folder without a usable library still gives a record.
    for (const auto& record : manager->getPlugins()->getValues()) {
        EXPECT_EQ(record->getLibraries()->getItemCount(), 0u);
        EXPECT_EQ(record->getPackages()->getItemCount(), 0u);
    }
    // Libraries are found only under the folder's own name.
    addLibrary("named", "other-model.so", "testplug-model.so");
    manager->setPluginDirs(MStringStringCollection::Create());
    manager->setPlugins(MPluginCollection::Create());
    EXPECT_TRUE(manager->loadPlugins(m_product, false));
    EXPECT_EQ(manager->getPlugins()->getItem("named")->getLibraries()->getItemCount(), 0u);
}

TEST_F(PluginTest, BadLibrariesAreReportedAndTheOthersLoaded)
{
    addLibrary("mixed", "mixed-model.so", "noentry-model.so");
    addLibrary("mixed", "mixed-process.so", "nopackage-model.so");
    addLibrary("mixed", "mixed-ui.so", "testplug-model.so");
    makeFolder(plugins() + "broken");
    std::ofstream(plugins() + "broken/broken-model.so") << "this is no library";
    fs::permissions(plugins() + "broken/broken-model.so", fs::perms(0644));

    auto manager = MPackageManager::Singleton();
    EXPECT_TRUE(manager->loadPlugins(m_product, false)) << allMessages();
    auto mixed = manager->getPlugins()->getItem("mixed");
    ASSERT_TRUE(mixed);
    ASSERT_EQ(mixed->getLibraries()->getItemCount(), 1u);
    EXPECT_NE(mixed->getLibraries()->getItem(0)->getPath().find("mixed-ui.so"), std::string::npos);
    EXPECT_TRUE(mixed->getPackages()->getItem("PTestPlugin"));
    EXPECT_EQ(manager->getPlugins()->getItem("broken")->getLibraries()->getItemCount(), 0u);

    // Each skipped library is named with the reason, the loader's own text included.
    EXPECT_TRUE(hasMessage("mixed-model.so", "define_package")) << allMessages();
    EXPECT_TRUE(hasMessage("mixed-model.so", "undefined symbol")) << allMessages();
    EXPECT_TRUE(hasMessage("mixed-process.so", "gives no package")) << allMessages();
    EXPECT_TRUE(hasMessage("broken-model.so", "cannot load")) << allMessages();
    EXPECT_EQ(manager->getMessages().size(), 3u) << allMessages();
}

TEST_F(PluginTest, WritableOrForeignPlacesAreSkipped)
{
    addLibrary("open", "open-model.so", "testplug-model.so");
    fs::permissions(plugins() + "open", fs::perms(0777));
    addLibrary("loose", "loose-model.so", "testplug-model.so");
    fs::permissions(plugins() + "loose/loose-model.so", fs::perms(0775));

    auto manager = MPackageManager::Singleton();
    EXPECT_TRUE(manager->loadPlugins(m_product, false)) << allMessages();
    EXPECT_FALSE(manager->getPluginDirs()->hasItemKey("open"));
    EXPECT_TRUE(hasMessage("open", "writable")) << allMessages();
    auto loose = manager->getPlugins()->getItem("loose");
    ASSERT_TRUE(loose);
    EXPECT_EQ(loose->getLibraries()->getItemCount(), 0u);
    EXPECT_TRUE(hasMessage("loose-model.so", "writable")) << allMessages();

    // A plug-ins folder others may write to loads nothing at all.
    fs::permissions(plugins(), fs::perms(0757));
    manager->setPluginDirs(MStringStringCollection::Create());
    manager->setPlugins(MPluginCollection::Create());
    manager->clearMessages();
    EXPECT_FALSE(manager->loadPlugins(m_product, false));
    EXPECT_EQ(manager->getPlugins()->getItemCount(), 0u);
    EXPECT_TRUE(hasMessage("plug-ins folder", "writable")) << allMessages();
}

TEST_F(PluginTest, WithoutAnAbsoluteInstallFolderNothingIsLoaded)
{
    auto manager = MPackageManager::Singleton();
    auto unset = MProductManager::Singleton()->createProduct("PLUGINNOSETTINGS");
    EXPECT_EQ(unset->getProductInstallDir(), "");
    EXPECT_FALSE(manager->loadPlugins(unset, false));
    EXPECT_TRUE(hasMessage("installation folder", "not set")) << allMessages();
    EXPECT_FALSE(manager->loadPlugins(nullptr, false));

    auto relative = MProductManager::Singleton()->createProduct("PLUGINRELATIVE");
    relative->getProductConfig()->setInstallDirValue("install/");
    manager->clearMessages();
    EXPECT_FALSE(manager->loadPlugins(relative, false));
    EXPECT_TRUE(hasMessage("install/", "not an absolute path")) << allMessages();
    EXPECT_EQ(manager->getPluginDirs()->getItemCount(), 0u);

    // A missing plug-ins folder is listed again by the next call.
    fs::remove_all(plugins());
    manager->clearMessages();
    EXPECT_FALSE(manager->loadPlugins(m_product, false));
    EXPECT_TRUE(hasMessage(plugins(), "does not exist")) << allMessages();
    makeFolder(plugins());
    makeFolder(plugins() + "late");
    EXPECT_TRUE(manager->loadPlugins(m_product, false));
    EXPECT_TRUE(manager->getPlugins()->getItem("late"));
}

TEST_F(PluginTest, FoldersSetByTheCallerAreUsedAsGiven)
{
    addLibrary("testplug", "testplug-model.so", "testplug-model.so");
    auto manager = MPackageManager::Singleton();
    auto dirs = MStringStringCollection::Create();
    // Without its closing "/" the folder runs into the plug-in's name, and nothing is found.
    std::string folder = plugins();
    folder.pop_back();
    dirs->setItem("testplug", MString::Create(folder));
    manager->setPluginDirs(dirs);
    EXPECT_TRUE(manager->loadPlugins(m_product, false));
    EXPECT_EQ(manager->getPlugins()->getItem("testplug")->getLibraries()->getItemCount(), 0u);

    EXPECT_FALSE(manager->loadPlugin("unknown", false));
    EXPECT_TRUE(hasMessage("unknown", "not known")) << allMessages();
    // A plug-in is loaded at most once.
    EXPECT_TRUE(manager->loadPlugin("testplug", false));
}
