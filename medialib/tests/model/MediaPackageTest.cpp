/*
 * Checks that the media package defines its types and sorts them into the right groups. A table
 * gives the expected ancestor and group of each type, and one loop compares it with what the
 * object factory and the package return. After that the group tree is walked by hand, and the
 * links between the library and its commands are checked in both directions.
 */
#include "Media/MMediaLibrary.h"
#include "Media/PMedia.h"
#include "MediaModelTypes.h"
#include "Reflection/MObjectFactory.h"
#include "Reflection/MTypeGroup.h"
#include "Runtime/MRuntime.h"

#include <gtest/gtest.h>

using namespace NMedia;
using namespace NReflection;

TEST(MediaPackage, DefinesEveryTypeInItsGroups)
{
    auto package = PMedia::definePackage(nullptr, true);
    ASSERT_TRUE(package);
    EXPECT_EQ(package->getNameValue(), "PMedia");
    // A second definition with the same arguments returns the package that exists, so callers may
    // repeat it.
    EXPECT_EQ(PMedia::definePackage(nullptr, true), package);
    EXPECT_EQ(package->getNameValue(), "PMedia");

    const struct
    {
        const char* name;
        const char* parent;
        const char* group;
    } types[] = {
        {"MMedia", "MModelLibraryItem", "PMedia"},
        {"MMediaVector", "MContainer", "PMedia"},
        {"MMediaCollection", "MContainer", "PMedia"},
        {"MMediaChannel", "MCompound", "PMedia"},
        {"MMediaFile", "MMedia", "PMedia"},
        {"MMediaFileVector", "MContainer", "PMedia"},
        {"MMediaDirectory", "MDirectory", "PMedia"},
        {"MMediaLibrary", "MModelLibrary", "PMedia"},
        {"MMediaDocument", "MDocument", "PMedia"},
        {"MMediaDocumentVector", "MContainer", "PMedia"},
        {"MMediaDocumentAssembly", "MDocumentAssembly", "PMedia"},
        {"MMediaComposition", "MDocumentComposition", "PMedia"},
        {"MDocumentMediaChannel", "MMediaChannel", "PMedia"},
        {"MAssemblyMediaChannel", "MMediaChannel", "PMedia"},
        {"CImportMedia", "MCommand", "Import Media"},
        {"CCreateMediaDocument", "MCommand", "Create Document"},
        {"CRemoveMedia", "MCommand", "Edit Media"},
        {"CCreateMediaDirectory", "MCommand", "Edit Media"},
        {"MImageInfo", "MCompound", "Edit Media"},
        {"MImage", "MObject", "Edit Media"},
    };
    // Each type is looked up by name in the factory and again in the package, and both must give
    // the same type object.
    for (const auto& t : types) {
        SCOPED_TRACE(t.name);
        auto type = MObjectFactory::getClass(t.name);
        ASSERT_TRUE(type);
        EXPECT_EQ(type->getAncestor()->getNameValue(), t.parent);
        EXPECT_EQ(type->getPackage(), package);
        EXPECT_EQ(type->getTypeGroupValue(), t.group);
        EXPECT_EQ(package->getTypeItem(t.name), type);
    }

    auto root = package->getTypeGroup();
    ASSERT_TRUE(root);
    auto edit = std::dynamic_pointer_cast<MTypeGroup>(root->getTreeItem("Edit Media"));
    ASSERT_TRUE(edit);
    EXPECT_EQ(edit->getLeafItem("CRemoveMedia"), MObjectFactory::getClass("CRemoveMedia"));
    // A group "Edit Media" lies inside another of the same name. The table compares only the name
    // and cannot tell them apart, so the tree shows that CRemoveMedia is in the outer group and
    // MImage in the inner one.
    auto inner = std::dynamic_pointer_cast<MTypeGroup>(edit->getTreeItem("Edit Media"));
    ASSERT_TRUE(inner);
    EXPECT_EQ(inner->getLeafItem("MImage"), MObjectFactory::getClass("MImage"));
    EXPECT_EQ(root->getLeafItem("MMediaLibrary"), MObjectFactory::getClass("MMediaLibrary"));

    // The media library and its four commands know each other.
    for (const char* command :
         {"CImportMedia", "CCreateMediaDocument", "CRemoveMedia", "CCreateMediaDirectory"}) {
        // An association is checked from each side, because a link found on one type does not show
        // that the other has it too.
        EXPECT_TRUE(MObjectFactory::getClass("MMediaLibrary")->hasAssociate(command)) << command;
        EXPECT_TRUE(MObjectFactory::getClass(command)->hasAssociate("MMediaLibrary")) << command;
    }
}
