#include "Reflection/MIndex.h"
#include "Reflection/MObjectFactory.h"
#include "Reflection/MString.h"
#include "Reflection/MTransactionManager.h"
#include "Reflection/MTree.h"
#include "Reflection/MTypeGroup.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

using namespace NReflection;

namespace {

using TypeTree = MTree<MString, MType>;

// Free-standing types: leaves that no registry or package shares with other tests.
MType::Shared leafType(const std::string& name)
{
    return MType::Create(name, nullptr, nullptr);
}

std::string joined(const MStringList_t& keys)
{
    std::string out;
    for (const auto& key : keys)
        out += key + ",";
    return out;
}

std::string joined(const std::vector<std::shared_ptr<MString>>& keys)
{
    std::string out;
    for (const auto& key : keys)
        out += (key ? key->getValue() : std::string("-")) + ",";
    return out;
}

// An object the type registry knows nothing about.
class Typeless : public MObject
{
public:
    std::shared_ptr<MType> getType() const override { return nullptr; }
};

// A tree with one key that no path may name.
class GuardedTree : public TypeTree
{
public:
    static std::shared_ptr<GuardedTree> make()
    {
        auto tree = std::make_shared<GuardedTree>();
        tree->setIsShared(true);
        tree->initialize();
        return tree;
    }
    using TypeTree::isInternalItem;
    bool isInternalItem(const std::string& key) override { return key == "Owner"; }
};

} // namespace

// Children b (leaf), a (leaf), c (sub-tree), d (leaf): each kind of operation sees only its own kind.
TEST(TreeTest, LeavesAndSubTreesAreSeenOnlyByTheirOwnOperations)
{
    auto tree = MTypeGroup::Create();
    auto b = leafType("B");
    auto a = leafType("A");
    auto d = leafType("D");
    ASSERT_TRUE(tree->setLeafItem("b", b));
    ASSERT_TRUE(tree->setLeafItem(MString::Create("a"), a));
    auto c = tree->createTreeItem("c");
    ASSERT_TRUE(c);
    ASSERT_TRUE(tree->setLeafItem(MString("d"), d));
    ITree& node = *tree;

    EXPECT_FALSE(tree->getLeafItem("c"));
    EXPECT_FALSE(tree->hasLeafItemKey("c"));
    EXPECT_FALSE(tree->hasLeafItemIndex(2));
    EXPECT_FALSE(tree->removeLeafItem("c"));
    EXPECT_FALSE(tree->removeLeafItem(uint64_t(2)));
    EXPECT_FALSE(node.getLeafNode(MString("c")));
    EXPECT_FALSE(node.removeLeafNode(MString("c")));
    EXPECT_FALSE(tree->getTreeItem("a"));
    EXPECT_FALSE(tree->hasTreeItemKey("a"));
    EXPECT_FALSE(tree->hasTreeItemIndex(1));
    EXPECT_FALSE(tree->removeTreeItem("a"));
    EXPECT_FALSE(node.getTreeNode(MString("a")));
    EXPECT_FALSE(node.removeTreeNode(uint64_t(1)));
    EXPECT_EQ(tree->getItemCount(), 4u);

    EXPECT_EQ(tree->getLeafItem("a"), a);
    EXPECT_EQ(tree->getTreeItem("c"), c);
    EXPECT_EQ(node.getTreeNode(MString("c")), c);
    EXPECT_TRUE(node.hasTreeNodeValue(c));
    EXPECT_FALSE(node.hasLeafNodeValue(c));
    EXPECT_TRUE(node.hasLeafNodeKey(MString("d")));
    // A key object of another class names nothing.
    EXPECT_FALSE(node.getTreeNode(MIndex(2)));
    EXPECT_FALSE(node.hasLeafNodeKey(MIndex(0)));
    EXPECT_FALSE(node.removeLeafNode(MIndex(0)));

    // Listings in position order, one entry per child of the kind.
    EXPECT_EQ(joined(tree->getLeafItemKeys()), "b,a,d,");
    EXPECT_EQ(tree->getLeafItemValues(), (std::vector<MType::Shared>{b, a, d}));
    EXPECT_EQ(node.getLeafNodeValues(), (MObjectList{b, a, d}));
    EXPECT_EQ(tree->getLeafItemIndexes(), (MIndexList{0, 1, 3}));
    EXPECT_EQ(node.getTreeNodeIndexes(), (MIndexList{2}));
    EXPECT_EQ(node.getTreeNodeValues(), (MObjectList{c}));
    const auto keyObjects = node.getLeafNodeKeys();
    ASSERT_EQ(keyObjects.size(), 3u);
    EXPECT_EQ(MString::Cast(keyObjects[2])->getValue(), "d");
    EXPECT_EQ(node.getLeafNodeCount(), 3u);
    EXPECT_EQ(node.getTreeNodeCount(), 1u);
    EXPECT_EQ(tree->getFirstLeafItem(), b);
    EXPECT_EQ(tree->getLastLeafItem(), d);
    EXPECT_EQ(node.getLastTreeNode(), c);

    // Removing every leaf keeps the sub-tree.
    EXPECT_TRUE(node.removeLeafNodes());
    EXPECT_EQ(joined(tree->strKeys()), "c,");
    EXPECT_EQ(tree->getLeafItemCount(), 0u);
    EXPECT_EQ(tree->getTreeItemCount(), 1u);
    EXPECT_FALSE(tree->getFirstLeafItem());
    EXPECT_FALSE(node.removeLeafNodes());
    EXPECT_TRUE(tree->removeTreeItem("c"));
    EXPECT_EQ(tree->getItemCount(), 0u);
}

TEST(TreeTest, NodeSettersStoreOnlyTheirOwnKind)
{
    auto tree = MTypeGroup::Create();
    ITree& node = *tree;
    auto leaf = leafType("L");
    ASSERT_TRUE(tree->setLeafItem("x", leaf));

    // A tree node that is no tree is stored as an empty child, which is of neither kind.
    EXPECT_TRUE(node.setTreeNode(MString("x"), leaf));
    EXPECT_TRUE(tree->hasItemKey("x"));
    EXPECT_FALSE(tree->getItem("x"));
    EXPECT_EQ(node.getLeafNodeCount() + node.getTreeNodeCount(), 0u);

    auto sub = MTypeGroup::Create();
    EXPECT_TRUE(node.setTreeNode(uint64_t(0), sub));
    EXPECT_EQ(tree->getTreeItem("x"), sub);
    EXPECT_FALSE(node.setTreeNode(uint64_t(5), sub));

    // A leaf node must be a leaf of the leaf class; refused ones change nothing.
    EXPECT_FALSE(node.setLeafNode(MString("x"), MTypeGroup::Create()));
    EXPECT_FALSE(node.setLeafNode(MString("x"), MString::Create("not a type")));
    EXPECT_FALSE(node.setLeafNode(MIndex(0), leaf));
    EXPECT_EQ(tree->getTreeItem("x"), sub);
    EXPECT_TRUE(node.setLeafNode(MString("x"), leaf));
    EXPECT_EQ(tree->getLeafItem("x"), leaf);
    EXPECT_EQ(tree->getItemCount(), 1u);
}

TEST(TreeTest, AcceptsLeavesAndItsOwnNodesOnly)
{
    auto tree = MTypeGroup::Create();
    const struct
    {
        const char* what;
        MObject::Shared item;
        bool accepted;
    } cases[] = {
        {"null", nullptr, true},
        {"leaf type", leafType("T"), true},
        {"tree of its own type", MTypeGroup::Create(), true},
        {"object of another class", MString::Create("text"), false},
        {"object without a type", std::make_shared<Typeless>(), false},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(tree->accepts(c.item), c.accepted) << c.what;
        // The interface store asks the same question.
        EXPECT_EQ(tree->set(std::string("k"), c.item), c.accepted) << c.what;
    }
}

TEST(TreeTest, CreateTreeNodeMakesAnEmptyNodeInPlace)
{
    auto tree = MTypeGroup::Create();
    ITree& node = *tree;
    tree->setLeafItem("first", leafType("F"));
    auto made = node.createTreeNode(MString("n"));
    ASSERT_TRUE(made);
    EXPECT_TRUE(made->isTree());
    auto group = MTypeGroup::Cast(made);
    ASSERT_TRUE(group);
    EXPECT_TRUE(group->isShared());
    group->setLeafItem("inner", leafType("I"));
    tree->setLeafItem("last", leafType("La"));

    auto again = tree->createTreeItem("n");
    ASSERT_TRUE(again);
    EXPECT_NE(again, group);
    EXPECT_EQ(again->getItemCount(), 0u);
    EXPECT_EQ(joined(tree->strKeys()), "first,n,last,");
    EXPECT_FALSE(node.createTreeNode(MIndex(1)));
    EXPECT_EQ(tree->getItemCount(), 3u);

    // A plain tree, whose type makes no objects, gets plain shared nodes.
    auto plain = std::make_shared<TypeTree>();
    auto sub = plain->createTreeItem("s");
    ASSERT_TRUE(sub);
    EXPECT_TRUE(sub->isShared());
    EXPECT_EQ(plain->getTreeItem("s"), sub);
}

TEST(TreeTest, PathStoresGoThroughSubTrees)
{
    auto tree = MTypeGroup::Create();
    auto leaf = leafType("C");
    ASSERT_TRUE(tree->setByPath("A.B.C", leaf));
    auto a = tree->getTreeItem("A");
    ASSERT_TRUE(a);
    auto b = a->getTreeItem("B");
    ASSERT_TRUE(b);
    EXPECT_EQ(b->getLeafItem("C"), leaf);
    EXPECT_EQ(tree->getByPath("A.B.C"), leaf);

    // Empty names are dropped; a path without names stores nothing.
    auto other = leafType("D");
    EXPECT_TRUE(tree->setByPath(".A..D.", other));
    EXPECT_EQ(a->getLeafItem("D"), other);
    EXPECT_FALSE(tree->setByPath("", other));
    EXPECT_FALSE(tree->setByPath("...", other));

    // A path never goes into a leaf: the type's own fields stay as they were.
    EXPECT_FALSE(tree->setByPath("A.B.C.Name", MString::Create("renamed")));
    EXPECT_EQ(leaf->getNameValue(), "C");
    // A refused item leaves no empty nodes behind.
    EXPECT_FALSE(tree->setByPath("Q.R", MString::Create("text")));
    EXPECT_FALSE(tree->hasItemKey("Q"));
    EXPECT_EQ(joined(tree->strKeys()), "A,");

    // Internal items are never named by a path, at the end or on the way, at any depth.
    auto guarded = GuardedTree::make();
    EXPECT_FALSE(guarded->setByPath("Owner", other));
    EXPECT_FALSE(guarded->setByPath("Owner.X", other));
    EXPECT_FALSE(guarded->hasItemKey("Owner"));
    auto inner = GuardedTree::make();
    ASSERT_TRUE(guarded->setTreeItem("Sub", inner));
    EXPECT_FALSE(guarded->setByPath("Sub.Owner", other));
    EXPECT_TRUE(guarded->setByPath("Sub.Free", other));
    EXPECT_EQ(inner->getLeafItem("Free"), other);
    EXPECT_EQ(inner->getItemCount(), 1u);

    // The last name replaces what it names, a sub-tree included.
    EXPECT_TRUE(tree->setByPath("A", other));
    EXPECT_EQ(tree->getLeafItem("A"), other);
}

TEST(TreeTest, TreeEditIsUndoneAndRedone)
{
    MObjectFactory::Singleton()->defineTypes();
    MTypeGroup::Class();
    MType::Class();
    const auto& manager = MTransactionManager::Singleton();
    auto tree = MTypeGroup::Create();
    auto first = leafType("First");
    auto second = leafType("Second");
    ASSERT_TRUE(tree->setLeafItem("a", first));
    auto sub = tree->createTreeItem("s");
    ASSERT_TRUE(sub);
    tree->setLeafItem("z", leafType("Z"));

    ASSERT_TRUE(manager->beginTransaction(tree, 7));
    tree->setLeafItem("a", second);
    tree->removeTreeItems();
    auto made = tree->createTreeItem("n");
    tree->removeLeafItem("z");
    ASSERT_TRUE(manager->endTransaction(tree, 7));
    EXPECT_EQ(joined(tree->strKeys()), "a,n,");

    ASSERT_TRUE(manager->rollbackTransaction(tree));
    EXPECT_EQ(joined(tree->strKeys()), "a,s,z,");
    EXPECT_EQ(tree->getLeafItem("a"), first);
    EXPECT_EQ(tree->getTreeItem("s"), sub);

    ASSERT_TRUE(manager->commitTransaction(tree));
    EXPECT_EQ(joined(tree->strKeys()), "a,n,");
    EXPECT_EQ(tree->getLeafItem("a"), second);
    EXPECT_EQ(tree->getTreeItem("n"), made);
    manager->clearTransactions(tree.get());
}
