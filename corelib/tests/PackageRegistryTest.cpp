#include "Reflection/MObjectFactory.h"
#include "Reflection/MString.h"
#include "Reflection/MType.h"
#include "Reflection/MTypeGroup.h"
#include "Runtime/MComponent.h"
#include "Runtime/MPackage.h"
#include "Runtime/MPackageManager.h"
#include "Runtime/MProductManager.h"
#include "Runtime/MRuntime.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

using namespace NReflection;

namespace {

struct Listed
{
    const char* type;
    const char* parent;
    const char* group; // null: the package's own name, at the root of its tree
};

// The type lists of the packages of the command and process layers, in registration order.
const std::vector<Listed> commandPackageList = {
    {"MCommand", "MRunnable", nullptr},
    {"MCommandVector", "MContainer", nullptr},
    {"MCommandCollection", "MContainer", nullptr},
    {"CDelegateCommand", "MCommand", nullptr},
    {"MCommandController", "MTaskController", nullptr},
    {"MCommandHistoryManager", "MCompound", nullptr},
    {"MFileFilter", "MCompound", nullptr},
    {"MFileFilterVector", "MContainer", nullptr},
    {"CNewObject", "MCommand", nullptr},
    {"COpenFile", "MCommand", nullptr},
    {"COpenFiles", "COpenFile", nullptr},
    {"COpenDir", "MCommand", nullptr},
    {"COpenDirs", "MCommand", nullptr},
    {"CSaveFile", "MCommand", nullptr},
    {"CSaveFileAs", "CSaveFile", nullptr},
    {"CProcess", "MCommand", nullptr},
    {"CPrint", "MCommand", nullptr},
    {"CTransactionCommand", "MCommand", nullptr},
    {"CCheckableCommand", "MCommand", nullptr},
};

// The descriptor and the operation library live below the model layer, so their parent is the entity
// rather than the model library item and the model library.
const std::vector<Listed> modelProcessPackageList = {
    {"MOperationDescriptor", "MEntity", nullptr},
    {"MOperationDescriptorVector", "MContainer", nullptr},
    {"MOperationDescriptorCollection", "MContainer", nullptr},
    {"MOperationLibrary", "MEntity", nullptr},
    {"MOperationPreset", "MEntity", nullptr},
    {"MOperationPresetVector", "MContainer", nullptr},
    {"MOperationPresetCollection", "MContainer", nullptr},
    {"MOperationPresetDirectory", "MDirectory", nullptr},
    {"MOperationPresetLibrary", "MModelLibrary", nullptr},
    {"MOperation", "MRunnable", nullptr},
    {"MOperationVector", "MContainer", nullptr},
    {"MOperationCollection", "MContainer", nullptr},
    {"MCompositionOperation", "MOperation", nullptr},
    {"OComposeDocumentFrame", "MOperation", nullptr},
    {"OComposeCompositionFrame", "MCompositionOperation", nullptr},
    {"MTransformOperation", "MOperation", nullptr},
    {"MOperationSequence", "MRunnable", nullptr},
    {"MOperationSequenceVector", "MContainer", nullptr},
    {"MOperationSequenceCollection", "MContainer", nullptr},
    {"MParameterDefinition", "MCompound", nullptr},
    {"MOperationContext", "MContext", nullptr},
    {"MOperationTask", "MTask", nullptr},
    {"MOperationData", "MCompound", nullptr},
};

const std::vector<Listed> processCommandPackageList = {
    {"CCreateOperation", "MModelCommand", nullptr},
    {"CEnableOperation", "CCheckableCommand", "Operation Enablers"},
    {"CLockOperation", "CCheckableCommand", "Operation Enablers"},
    {"CResetOperation", "MModelCommand", "Operation Enablers"},
    {"CMoveOperation", "MModelCommand", nullptr},
    {"CApplyOperationPreset", "MModelCommand", nullptr},
    {"CRenameOperationPreset", "MModelCommand", nullptr},
    {"CDuplicateOperationPreset", "MModelCommand", nullptr},
    {"CRemoveOperationPreset", "MModelCommand", nullptr},
    {"CSaveOperationPreset", "MModelCommand", nullptr},
    {"MCompositionFrameProcess", "MProcess", nullptr},
    {"MCompositionFrameProcessParallel", "MProcess", nullptr},
    {"MProcessComposition", "MProcess", nullptr},
    {"CProcessComposition", "CProcess", nullptr},
    {"CExportPresetLibrary", "CSaveFile", nullptr},
    {"CImportPresetLibrary", "COpenFile", nullptr},
    {"CCutOperation", "CCutCommand", "Operation Copy/Paste"},
    {"CCopyOperation", "CCopyCommand", "Operation Copy/Paste"},
    {"CPasteOperation", "CPasteCommand", "Operation Copy/Paste"},
    {"CRemoveOperation", "CRemoveCommand", "Operation Copy/Paste"},
    {"CDuplicateOperation", "CDuplicateCommand", "Operation Edit"},
    {"CRenameOperation", "CRenameCommand", "Operation Edit"},
};

std::shared_ptr<MPackage> definedPackage(const std::string& name)
{
    MProductManager::Singleton()->createProduct("REGISTRYTEST", "Registry test", NCore::Version(),
                                                "ZavrekCore");
    EXPECT_TRUE(MObjectFactory::Singleton()->defineTypes());
    return MPackageManager::Singleton()->getPackage(name);
}

std::vector<std::string> keysOf(const std::vector<std::shared_ptr<MString>>& keys)
{
    std::vector<std::string> out;
    for (const auto& key : keys)
        out.push_back(key ? key->getValue() : "<null>");
    return out;
}

// Every type of the list, in order, with its parent, its package and its group, and made by name.
void expectRegistered(const std::string& packageName, const std::vector<Listed>& list)
{
    auto package = definedPackage(packageName);
    ASSERT_TRUE(package) << packageName;
    EXPECT_EQ(package->getNameValue(), packageName);
    EXPECT_EQ(MPackage::Cast(package->getType()->getDefault()), package);
    std::vector<std::string> expected;
    for (const auto& row : list)
        expected.push_back(row.type);
    EXPECT_EQ(keysOf(package->getTypeItemKeys()), expected);
    auto factory = MObjectFactory::Singleton();
    for (const auto& row : list) {
        SCOPED_TRACE(row.type);
        auto type = factory->findClass(row.type);
        ASSERT_TRUE(type);
        EXPECT_EQ(package->getTypeItem(row.type), type);
        EXPECT_EQ(type->getPackage(), package);
        EXPECT_EQ(type->getTypeGroupValue(), row.group ? row.group : packageName);
        ASSERT_TRUE(type->getAncestor());
        EXPECT_EQ(type->getAncestor()->getNameValue(), row.parent);
        EXPECT_EQ(factory->findClassById(type->getTypeId()), type);
        auto object = factory->createObject(row.type);
        ASSERT_TRUE(object);
        EXPECT_EQ(object->getType(), type);
        EXPECT_TRUE(object->isShared());
    }
}

} // namespace

TEST(PackageRegistry, CommandPackageListsItsTypes)
{
    expectRegistered("PCommand", commandPackageList);
}

TEST(PackageRegistry, ModelProcessPackageListsItsTypes)
{
    expectRegistered("PModelProcess", modelProcessPackageList);
}

TEST(PackageRegistry, ProcessCommandPackageListsItsTypesInThreeGroups)
{
    expectRegistered("PProcessCommand", processCommandPackageList);
    auto root = definedPackage("PProcessCommand")->getTypeGroup();
    ASSERT_TRUE(root);
    EXPECT_EQ(keysOf(root->getKeys()),
              (std::vector<std::string>{
                  "CCreateOperation", "Operation Enablers", "CMoveOperation", "CApplyOperationPreset",
                  "CRenameOperationPreset", "CDuplicateOperationPreset", "CRemoveOperationPreset",
                  "CSaveOperationPreset", "MCompositionFrameProcess", "MCompositionFrameProcessParallel",
                  "MProcessComposition", "CProcessComposition", "CExportPresetLibrary",
                  "CImportPresetLibrary", "Operation Copy/Paste", "Operation Edit"}));
    auto enablers = root->getTreeItem(std::string("Operation Enablers"));
    ASSERT_TRUE(enablers);
    EXPECT_EQ(keysOf(enablers->getKeys()),
              (std::vector<std::string>{"CEnableOperation", "CLockOperation", "CResetOperation"}));
    auto edit = root->getTreeItem(std::string("Operation Edit"));
    ASSERT_TRUE(edit);
    EXPECT_EQ(keysOf(edit->getKeys()), (std::vector<std::string>{"CDuplicateOperation", "CRenameOperation"}));
}

TEST(PackageRegistry, EveryCorePackageExistsInTheFixedOrderAndTheCorePackageHoldsNoType)
{
    auto core = definedPackage("PCore");
    ASSERT_TRUE(core);
    EXPECT_EQ(core->getNameValue(), "PCore");
    EXPECT_EQ(core->getTypeItemCount(), 0u);
    EXPECT_EQ(core->getTypeGroup()->getItemCount(), 0u);
    auto manager = MPackageManager::Singleton();
    for (const char* name : {"PScalar", "PDecorator", "PReflection", "PContainer", "PTransaction", "PCore",
                             "PProcess", "PCommand", "PModel", "PModelProcess", "PProcessCommand"}) {
        SCOPED_TRACE(name);
        auto package = manager->getPackage(name);
        ASSERT_TRUE(package);
        EXPECT_EQ(MObjectFactory::findClass(name), package->getType());
        EXPECT_EQ(package->getType()->getAncestor(), MPackage::Class());
    }
    // Value types built by the command layer's packages' neighbours report the packages that list them.
    EXPECT_EQ(MObjectFactory::findClass("MFloat")->getPackage()->getNameValue(), "PScalar");
    EXPECT_EQ(MObjectFactory::findClass("MStringList")->getPackage()->getNameValue(), "PScalar");
    EXPECT_EQ(MObjectFactory::findClass("MTypeVector")->getPackage()->getNameValue(), "PReflection");
    // ... each between its neighbours in the list of that package.
    struct Neighbours
    {
        const char* package;
        const char* before;
        const char* type;
        const char* after;
    };
    for (const Neighbours& row : {Neighbours{"PScalar", "MSize", "MFloat", "MDouble"},
                                  Neighbours{"PScalar", "MVersion", "MStringList", "MIndexList"},
                                  Neighbours{"PReflection", "MMethodVector", "MTypeVector", "MValidator"}}) {
        SCOPED_TRACE(row.type);
        const auto keys = keysOf(manager->getPackage(row.package)->getTypeItemKeys());
        const auto at = std::find(keys.begin(), keys.end(), row.type);
        ASSERT_NE(at, keys.end());
        ASSERT_NE(at, keys.begin());
        ASSERT_NE(at + 1, keys.end());
        EXPECT_EQ(*(at - 1), row.before);
        EXPECT_EQ(*(at + 1), row.after);
    }
    // Types of no package are known from start-up on, so that no worker is the first to build them.
    for (const char* name : {"MTaskVector", "MOperationTaskVector", "MOperationPresetTree"}) {
        auto type = MObjectFactory::findClass(name);
        ASSERT_TRUE(type) << name;
        EXPECT_FALSE(type->getPackage()) << name;
    }
}

TEST(PackageRegistry, DefiningTwiceAddsNothingAndKeepsTheNotificationSwitch)
{
    definedPackage("PCommand");
    const uint64_t count = MObjectFactory::getClassCount();
    const bool saved = MRuntime::notificationsEnabled();
    for (bool on : {false, true}) {
        MRuntime::enableNotifications(on);
        EXPECT_TRUE(MObjectFactory::Singleton()->defineTypes());
        EXPECT_EQ(MRuntime::notificationsEnabled(), on);
    }
    MRuntime::enableNotifications(saved);
    EXPECT_EQ(MObjectFactory::getClassCount(), count);
    EXPECT_EQ(definedPackage("PCommand")->getTypeItemCount(), commandPackageList.size());
    EXPECT_EQ(definedPackage("PProcessCommand")->getTypeItemCount(), processCommandPackageList.size());
}
