/*
 * Pins down how the types of the PModel package are registered and tied together. Both tests start
 * with modelPackage, which defines the types, and then look them up by name in the object factory.
 * The first compares the table in expectedTypes with the factory and the package, and counts its
 * rows per group to check the group tree. The second checks the links between commands and their
 * targets and which command types are abstract. Adding or regrouping a type means changing the
 * table and the literal counts together.
 */
#include "Command/PModel.h"
#include "Reflection/MObjectFactory.h"
#include "Reflection/MString.h"
#include "Reflection/MType.h"
#include "Reflection/MTypeGroup.h"
#include "Runtime/MPackageManager.h"

#include <gtest/gtest.h>

#include <map>

using namespace NReflection;
using NModel::PModel;

namespace {

// Both tests call this, so either can run alone under a filter. When they share a process the
// calls are repeated, which relies on a second definePackage giving the same package, as the first
// test asserts.
std::shared_ptr<MPackage> modelPackage()
{
    MObjectFactory::Singleton()->defineTypes();
    return PModel::definePackage(nullptr, false);
}

// The group of every type, in the order of the package's type list.
const std::vector<std::pair<const char*, const char*>>& expectedTypes()
{
    // Built on the first call and kept until the process ends, so the returned reference stays
    // valid. Lookups go by name, so no assertion depends on the order of the rows.
    static const std::vector<std::pair<const char*, const char*>> types = {
        {"MModelEntity", "PModel"},
        {"MModelItem", "PModel"},
        {"MModelItemVector", "PModel"},
        {"MModel", "PModel"},
        {"MModelContext", "PModel"},
        {"MModelCommand", "PModel"},
        {"MModelVector", "PModel"},
        {"MModelCollection", "PModel"},
        {"MDocumentFrame", "PModel"},
        {"MDocumentFrameCollection", "PModel"},
        {"MDocumentFrameVector", "PModel"},
        {"MDocument", "PModel"},
        {"MDocumentVector", "PModel"},
        {"MDocumentCollection", "PModel"},
        {"MDocumentAssembly", "PModel"},
        {"MDocumentAssemblyCollection", "PModel"},
        {"MDocumentComposition", "PModel"},
        {"MDocumentCompositionVector", "PModel"},
        {"MDocumentCompositionCollection", "PModel"},
        {"MDocumentGroup", "PModel"},
        {"MCompositionItem", "PModel"},
        {"MCompositionFrame", "PModel"},
        {"MApplication", "PModel"},
        {"MModelLibraryItem", "PModel"},
        {"MModelLibrary", "PModel"},
        {"MModelLibraryVector", "PModel"},
        {"MModelLibraryCollection", "PModel"},
        {"MModelLibraries", "PModel"},
        {"MClipboardItem", "PModel"},
        {"MClipboardItemVector", "PModel"},
        {"MClipboard", "PModel"},
        {"CModelDelegateCommand", "PModel"},
        {"CNewModel", "File"},
        {"COpenModel", "File"},
        {"COpenRecentModel", "File"},
        {"CSaveModel", "File"},
        {"CSaveModelAs", "File"},
        {"CCloseModel", "File"},
        {"CUndoModel", "Undo/Redo"},
        {"CRedoModel", "Undo/Redo"},
        {"CModelItemAddOperation", "Add Document Operation"},
        {"CModelItemAddPreset", "Add Document Operation"},
        {"CAddSubOperation", "Add Document Operation"},
        {"CAddSubOperationPreset", "Add Document Operation"},
        {"CClipboardCommand", "PModel"},
        {"CCutCommand", "PModel"},
        {"CCopyCommand", "PModel"},
        {"CPasteCommand", "PModel"},
        {"CEditCommand", "PModel"},
        {"CDuplicateCommand", "PModel"},
        {"CRenameCommand", "PModel"},
        {"CRemoveCommand", "PModel"},
        {"CRenameAssembly", "Edit Assembly"},
        {"CModelClipboardCommand", "PModel"},
        {"CModelCut", "Clipboard"},
        {"CModelCopy", "Clipboard"},
        {"CModelPaste", "Clipboard"},
        {"CCutDocument", "Document Copy/Paste"},
        {"CCopyDocument", "Document Copy/Paste"},
        {"CPasteDocument", "Document Copy/Paste"},
        {"CDuplicateDocument", "Document Edit"},
        {"CRenameDocument", "Document Edit"},
        {"CRemoveDocument", "Document Edit"},
        {"CMoveCompositionItem", "Document Edit"},
        {"CModelEditCommand", "PModel"},
        {"CModelDuplicate", "Edit"},
        {"CModelRename", "Edit"},
        {"CModelRemove", "Edit"},
    };
    return types;
}

} // namespace

TEST(ModelPackageTest, FilesItsSixtyEightTypesWithTheirCommandGroups)
{
    auto package = modelPackage();
    ASSERT_TRUE(package);
    EXPECT_EQ(package->getNameValue(), "PModel");
    EXPECT_EQ(PModel::definePackage(nullptr, false), package);
    EXPECT_EQ(MPackageManager::Singleton()->getPackage("PModel"), package);

    // Guards the table itself first. As its 68 names differ and each is looked up in the package
    // below, the equal count also rules out a package type that the table lacks.
    ASSERT_EQ(expectedTypes().size(), 68u);
    EXPECT_EQ(package->getTypeItemCount(), 68u);
    std::map<std::string, std::size_t> perGroup;
    for (const auto& [name, group] : expectedTypes()) {
        auto type = MObjectFactory::findClass(name);
        ASSERT_TRUE(type) << name;
        // The factory and the package must give the same type object, and that object must point
        // back to the package.
        EXPECT_EQ(package->getTypeItem(name), type) << name;
        EXPECT_EQ(type->getPackage(), package) << name;
        EXPECT_EQ(type->getTypeGroupValue(), group) << name;
        ++perGroup[group];
    }

    auto root = package->getTypeGroup();
    ASSERT_TRUE(root);
    // The item count includes the subgroup nodes, the leaf count does not: 42 rows name PModel,
    // the other 26 fall into 8 groups, and 42 + 8 = 50.
    EXPECT_EQ(root->getItemCount(), 50u);
    EXPECT_EQ(root->getLeafItemCount(), 42u);
    for (const auto& [group, count] : perGroup) {
        // These types hang directly on the root, whose leaves are counted above, so there is no
        // subgroup to look up.
        if (group == "PModel")
            continue;
        auto node = root->getTreeItem(group);
        ASSERT_TRUE(node) << group;
        // Equal leaf and item counts mean that the group holds types and no further groups; File,
        // for example, gives 6 for both.
        EXPECT_EQ(node->getLeafItemCount(), count) << group;
        EXPECT_EQ(node->getItemCount(), count) << group;
    }
}

TEST(ModelPackageTest, CommandTypesAreAssociatedWithTheirTargetsAndTheTemplatesAreAbstract)
{
    modelPackage();
    struct Case
    {
        const char *command, *target;
    };
    for (const auto& c : {Case{"CNewModel", "MApplication"}, Case{"COpenRecentModel", "MApplication"},
                          Case{"CSaveModel", "MModel"}, Case{"CCloseModel", "MModel"},
                          Case{"CUndoModel", "MModel"}, Case{"CModelPaste", "MModel"},
                          Case{"CRemoveDocument", "MDocument"}, Case{"CRenameAssembly", "MDocumentAssembly"},
                          Case{"CMoveCompositionItem", "MDocumentComposition"}}) {
        auto target = MObjectFactory::findClass(c.target);
        auto command = MObjectFactory::findClass(c.command);
        ASSERT_TRUE(target && command) << c.command;
        // The link is checked from both ends, and each query must give the very type it was asked
        // for.
        EXPECT_EQ(target->getAssociateOfTypeRec(command), command) << c.command;
        EXPECT_EQ(command->getAssociateOfTypeRec(target), target) << c.command;
    }
    for (const char* name :
         {"CModelItemAddOperation", "CModelItemAddPreset", "CAddSubOperation", "CAddSubOperationPreset",
          "CModelDelegateCommand", "CModelEditCommand", "CModelClipboardCommand"})
        EXPECT_TRUE(MObjectFactory::findClass(name)->isAbstract()) << name;
    // Counterpart to the loop above: without it, a flag that came out true for every type would
    // pass.
    for (const char* name : {"CModelRemove", "CRemoveDocument", "CNewModel"})
        EXPECT_FALSE(MObjectFactory::findClass(name)->isAbstract()) << name;
}
