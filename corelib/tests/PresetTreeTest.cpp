/*
 * Checks MOperationPresetTree, a container whose text keys lead either to a preset, called a leaf,
 * or to a nested tree of the same class. The fixture registers the types once for the suite and
 * offers helpers that make named presets and turn lists of keys into text. The tests go from the
 * class and its decorations to storing by dotted path, then to the leaf and folder operations,
 * which look at one common list of items but each see only their own kind.
 */
#include "Command/CFileCommands.h"
#include "Model/MOperationPreset.h"
#include "Model/MOperationPresetCollections.h"
#include "Reflection/AttributeKeys.h"
#include "Reflection/MObjectFactory.h"
#include "Reflection/MString.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

using NProcess::MOperationPreset;
using NProcess::MOperationPresetTree;
using NReflection::MObject;
using NReflection::MString;

namespace {

class PresetTreeTest : public ::testing::Test
{
protected:
    // Runs once before the first test of the suite, so the types are registered when the class is
    // looked up by name.
    static void SetUpTestSuite() { NReflection::MObjectFactory::Singleton()->defineTypes(); }

    static std::shared_ptr<MOperationPreset> preset(const std::string& name)
    {
        auto made = MOperationPreset::Create();
        made->setNameValue(name);
        return made;
    }

    // Each key is followed by a comma and a null key shows as a dash, so one key "B" gives "B,"
    // and an empty list gives an empty string.
    static std::string keysOf(const std::vector<std::shared_ptr<MString>>& keys)
    {
        std::string out;
        for (const auto& key : keys)
            out += (key ? key->getValue() : std::string("-")) + ",";
        return out;
    }
};

} // namespace

TEST_F(PresetTreeTest, IsATypedContainerKnownByNameWithItsDecorations)
{
    auto type = NReflection::MObjectFactory::findClass("MOperationPresetTree");
    ASSERT_TRUE(type);
    EXPECT_EQ(type, MOperationPresetTree::Class());
    ASSERT_TRUE(type->getAncestor());
    EXPECT_EQ(type->getAncestor()->getNameValue(), "MContainer");
    EXPECT_FALSE(type->getPackage());
    EXPECT_EQ(NCommand::decorationText(type, NReflection::Attribute::InfoLabel), "Node");
    EXPECT_EQ(NCommand::decorationText(type, NReflection::Attribute::InfoDescription), "Tree Node");
    EXPECT_EQ(NCommand::decorationText(type, NReflection::Attribute::UIIcon),
              "/icons/icons/folder-open-image.png");
    EXPECT_EQ(NCommand::decorationText(type, NReflection::Attribute::UIWidget), "WTreeItemWidget");

    // The class makes its object through the general createObject, so the cast is what proves that
    // the right type came out.
    auto made = MOperationPresetTree::Cast(type->createObject());
    ASSERT_TRUE(made);
    EXPECT_TRUE(made->isTree());
    EXPECT_TRUE(made->isCollection());
    EXPECT_TRUE(made->isContainer());
    EXPECT_EQ(made->getKeyType(), MString::Class());
    // The value type is as wide as MObject because presets and nested trees are stored side by
    // side in the same container.
    EXPECT_EQ(made->getValueType(), MObject::Class());
    EXPECT_EQ(made->getItemCount(), 0u);
}

TEST_F(PresetTreeTest, PathsMakeFoldersOfTheTreeClassAndDropEmptyNames)
{
    auto tree = MOperationPresetTree::Create();
    auto warm = preset("Warm");
    // A and B are made on the way as folders and only C names the preset, so the root ends up with
    // one folder and no leaf.
    ASSERT_TRUE(tree->setByPath("A.B.C", warm));
    auto a = MOperationPresetTree::Cast(tree->getTreeItem("A"));
    ASSERT_TRUE(a);
    EXPECT_TRUE(a->isShared());
    auto b = MOperationPresetTree::Cast(a->getTreeItem("B"));
    ASSERT_TRUE(b);
    EXPECT_EQ(b->getLeafItem("C"), warm);
    EXPECT_EQ(tree->getLeafItemCount(), 0u);
    EXPECT_EQ(tree->getTreeItemCount(), 1u);

    // Empty and dot-only paths store nothing; empty names between dots are dropped.
    auto cold = preset("Cold");
    EXPECT_FALSE(tree->setByPath("", cold));
    EXPECT_FALSE(tree->setByPath("...", cold));
    EXPECT_EQ(tree->getItemCount(), 1u);
    // With the empty names dropped this path reads A, D. The existing folder A is used again, so D
    // lands next to B instead of replacing it.
    EXPECT_TRUE(tree->setByPath(".A..D.", cold));
    EXPECT_EQ(a->getLeafItem("D"), cold);
    EXPECT_EQ(keysOf(a->getTreeItemKeys()), "B,");
    EXPECT_EQ(keysOf(a->getLeafItemKeys()), "D,");

    // The last name replaces what it names, a folder with all it holds included.
    EXPECT_TRUE(tree->setByPath("A", cold));
    EXPECT_EQ(tree->getLeafItem("A"), cold);
    EXPECT_FALSE(tree->getTreeItem("A"));
    EXPECT_EQ(tree->getItemCount(), 1u);
}

TEST_F(PresetTreeTest, EachKindIsSeenOnlyByItsOwnOperationsInInsertionOrder)
{
    auto tree = MOperationPresetTree::Create();
    // The presets go in as b, a, c, so a container that sorted its keys would fail the order
    // checks.
    auto b = preset("b"), a = preset("a"), c = preset("c");
    ASSERT_TRUE(tree->setLeafItem("b", b));
    ASSERT_TRUE(tree->setLeafItem("a", a));
    auto folder = tree->createTreeItem("f");
    ASSERT_TRUE(folder);
    ASSERT_TRUE(tree->setLeafItem("c", c));
    EXPECT_EQ(keysOf(tree->getLeafItemKeys()), "b,a,c,");
    EXPECT_EQ(tree->getLeafItemValues(), (std::vector<std::shared_ptr<MOperationPreset>>{b, a, c}));
    EXPECT_EQ(tree->getFirstLeafItem(), b);
    EXPECT_EQ(tree->getLastLeafItem(), c);
    EXPECT_EQ(tree->getFirstTreeItem(), folder);
    // Indexes count all items, not just those of one kind: b, a, f, c stand at 0 to 3, so the
    // leaves are at 0, 1 and 3 and the folder at 2.
    EXPECT_EQ(tree->getLeafItemIndexes(), (NReflection::MIndexList{0, 1, 3}));
    EXPECT_EQ(tree->getTreeItemIndexes(), (NReflection::MIndexList{2}));

    // A leaf's key is no folder's key, and the other way round.
    EXPECT_FALSE(tree->getTreeItem("a"));
    EXPECT_FALSE(tree->hasTreeItemKey("a"));
    EXPECT_FALSE(tree->removeTreeItem("a"));
    EXPECT_FALSE(tree->getLeafItem("f"));
    EXPECT_FALSE(tree->removeLeafItem("f"));
    // The refused removals above must not have taken out the item of the other kind.
    EXPECT_EQ(tree->getItemCount(), 4u);

    // The node interface hands out one new key object per leaf.
    NReflection::ITree& node = *tree;
    const auto nodeKeys = node.getLeafNodeKeys();
    ASSERT_EQ(nodeKeys.size(), 3u);
    for (const auto& key : nodeKeys)
        EXPECT_TRUE(MString::Cast(key));
    EXPECT_EQ(node.getLeafNodeCount(), 3u);
    EXPECT_EQ(node.getTreeNodeCount(), 1u);

    // Making a folder again under its key puts a new empty one in its place.
    folder->setLeafItem("inner", preset("inner"));
    auto again = tree->createTreeItem("f");
    ASSERT_TRUE(again);
    EXPECT_NE(again, folder);
    EXPECT_EQ(again->getItemCount(), 0u);
    // The new folder keeps the old one's place at index 2 and does not move to the end.
    EXPECT_EQ(tree->getTreeItemIndexes(), (NReflection::MIndexList{2}));

    // Clearing the leaves must spare the folders, so the one made last is still found under its
    // key.
    EXPECT_TRUE(tree->removeLeafItems());
    EXPECT_EQ(tree->getLeafItemCount(), 0u);
    EXPECT_EQ(tree->getTreeItemCount(), 1u);
    EXPECT_EQ(tree->getTreeItem("f"), again);
}
