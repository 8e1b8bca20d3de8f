#pragma once

#include "Reflection/MCollection.h"
#include "Reflection/MType.h"

#include <string>
#include <vector>

namespace NReflection {

// Keyed tree: a collection whose items are leaves (values of the leaf class V) or sub-trees (items
// whose isTree answers true). The kind of an item is told by isTree alone; the typed views hand a leaf
// out as V and a sub-tree as this tree class, and give null for an item of the kind asked for that is
// of another class (it is still counted and listed by key and position, and the node operations see
// it). A null item is of neither kind.
//
// Every change goes through the collection's own setItem and removeItem, so it is recorded, owned and
// notified like any collection change. New sub-trees are made as this tree's own class when its type
// can make one, so a tree class gets nodes of its class.
template <class K, class V> class MTree : public MCollection<K, MObject>, public ITree
{
public:
    using Base = MCollection<K, MObject>;
    ZAVREK_UNREGISTERED_CLASS(MTree, Base)

public:
    using TreeShared = std::shared_ptr<MTree>;
    using LeafShared = std::shared_ptr<V>;
    using KeyShared = typename Base::KeyShared;
    using KeyValue = typename Base::KeyValue;
    using PlainKey = typename Base::PlainKey;

    // The object is held for the tree's whole life (what the leaves need kept alive).
    explicit MTree(std::shared_ptr<MObject> held) : m_held(std::move(held)) {}

    bool isCollection() const override { return true; }
    bool isContainer() const override { return true; }
    bool isTree() const override { return true; }

    static bool isLeaf(const MObject::Shared& item) { return item && !item->isTree(); }
    static bool isSubTree(const MObject::Shared& item) { return item && item->isTree(); }

    // Leaves.
    LeafShared getFirstLeafItem() const { return asLeaf(this->getItem(firstOf(&isLeaf))); }
    LeafShared getLastLeafItem() const { return asLeaf(this->getItem(lastOf(&isLeaf))); }
    LeafShared getLeafItem(const K& key) const { return asLeaf(this->getItem(key)); }
    LeafShared getLeafItem(const PlainKey& key) const { return asLeaf(this->getItem(key)); }
    bool hasLeafItemIndex(uint64_t position) const { return isLeaf(this->getItem(position)); }
    bool hasLeafItemKey(const PlainKey& key) const { return isLeaf(this->getItem(key)); }
    bool hasLeafItemValue(const MObject::Shared& item) const
    {
        return isLeaf(item) && this->hasItemValue(item);
    }
    // Stores the leaf under the key (appended for a new key, replacing any item of an existing one) or
    // at a present position.
    bool setLeafItem(uint64_t position, const LeafShared& item) { return this->setItem(position, item); }
    bool setLeafItem(const K& key, const LeafShared& item) { return this->setItem(key, item); }
    bool setLeafItem(const KeyShared& key, const LeafShared& item)
    {
        return key && this->setItem(*key, item);
    }
    bool setLeafItem(const PlainKey& key, const LeafShared& item) { return this->setItem(K(key), item); }
    bool removeLeafItem(uint64_t position)
    {
        return hasLeafItemIndex(position) && this->removeItem(position);
    }
    bool removeLeafItem(const K& key) { return removeKind(key, &isLeaf); }
    bool removeLeafItem(const KeyShared& key) { return key && removeKind(*key, &isLeaf); }
    bool removeLeafItem(const PlainKey& key) { return removeKind(K(key), &isLeaf); }
    bool removeLeafItems() { return removeAllOf(&isLeaf); }
    MIndexList getLeafItemIndexes() const { return indexesOf(&isLeaf); }
    std::vector<KeyShared> getLeafItemKeys() const { return keysOf(&isLeaf); }
    std::vector<LeafShared> getLeafItemValues() const
    {
        std::vector<LeafShared> out;
        for (const auto& item : this->m_items)
            if (isLeaf(item))
                out.push_back(asLeaf(item));
        return out;
    }
    uint64_t getLeafItemCount() const { return indexesOf(&isLeaf).size(); }

    // Sub-trees.
    TreeShared getFirstTreeItem() const { return asTree(this->getItem(firstOf(&isSubTree))); }
    TreeShared getTreeItem(uint64_t position) const { return asTree(this->getItem(position)); }
    TreeShared getTreeItem(const K& key) const { return asTree(this->getItem(key)); }
    TreeShared getTreeItem(const KeyShared& key) const { return key ? getTreeItem(*key) : nullptr; }
    TreeShared getTreeItem(const PlainKey& key) const { return asTree(this->getItem(key)); }
    bool hasTreeItemIndex(uint64_t position) const { return isSubTree(this->getItem(position)); }
    bool hasTreeItemKey(const PlainKey& key) const { return isSubTree(this->getItem(key)); }
    bool hasTreeItemValue(const MObject::Shared& item) const
    {
        return isSubTree(item) && this->hasItemValue(item);
    }
    bool setTreeItem(const PlainKey& key, const TreeShared& item) { return this->setItem(K(key), item); }
    // A new empty sub-tree stored under the key, replacing what the key held (in its place).
    TreeShared createTreeItem(const K& key)
    {
        auto node = makeTreeNode();
        if (!node || !this->setItem(key, node))
            return nullptr;
        return node;
    }
    TreeShared createTreeItem(const KeyShared& key) { return key ? createTreeItem(*key) : nullptr; }
    TreeShared createTreeItem(const PlainKey& key) { return createTreeItem(K(key)); }
    bool removeTreeItem(uint64_t position)
    {
        return hasTreeItemIndex(position) && this->removeItem(position);
    }
    bool removeTreeItem(const K& key) { return removeKind(key, &isSubTree); }
    bool removeTreeItem(const KeyShared& key) { return key && removeKind(*key, &isSubTree); }
    bool removeTreeItem(const PlainKey& key) { return removeKind(K(key), &isSubTree); }
    bool removeTreeItems() { return removeAllOf(&isSubTree); }
    MIndexList getTreeItemIndexes() const { return indexesOf(&isSubTree); }
    std::vector<KeyShared> getTreeItemKeys() const { return keysOf(&isSubTree); }
    uint64_t getTreeItemCount() const { return indexesOf(&isSubTree).size(); }

    // ITree. A key object of another class than K is no key; a leaf handed in must be a V and no tree.
    MObject::Shared getFirstLeafNode() override { return this->getItem(firstOf(&isLeaf)); }
    MObject::Shared getLastLeafNode() override { return this->getItem(lastOf(&isLeaf)); }
    MObject::Shared getLeafNode(uint64_t position) override { return kindAt(position, &isLeaf); }
    MObject::Shared getLeafNode(const MObject& key) override { return kindAt(keyOf(key), &isLeaf); }
    bool setLeafNode(uint64_t position, const MObject::Shared& item) override
    {
        return leafArgument(item) && this->setItem(position, item);
    }
    bool setLeafNode(const MObject& key, const MObject::Shared& item) override
    {
        auto typed = dynamic_cast<const K*>(&key);
        return typed && leafArgument(item) && this->setItem(*typed, item);
    }
    bool hasLeafNodeKey(const MObject& key) override { return kindAt(keyOf(key), &isLeaf) != nullptr; }
    bool hasLeafNodeIndex(uint64_t position) override { return hasLeafItemIndex(position); }
    bool hasLeafNodeValue(const MObject::Shared& item) override { return hasLeafItemValue(item); }
    bool removeLeafNode(uint64_t position) override { return removeLeafItem(position); }
    bool removeLeafNode(const MObject& key) override
    {
        auto typed = dynamic_cast<const K*>(&key);
        return typed && removeLeafItem(*typed);
    }
    MObjectList getLeafNodeKeys() override
    {
        const auto keys = keysOf(&isLeaf);
        return MObjectList(keys.begin(), keys.end());
    }
    MIndexList getLeafNodeIndexes() override { return getLeafItemIndexes(); }
    MObjectList getLeafNodeValues() override { return valuesOf(&isLeaf); }
    uint64_t getLeafNodeCount() override { return getLeafItemCount(); }
    bool removeLeafNodes() override { return removeLeafItems(); }

    MObject::Shared getFirstTreeNode() override { return this->getItem(firstOf(&isSubTree)); }
    MObject::Shared getLastTreeNode() override { return this->getItem(lastOf(&isSubTree)); }
    MObject::Shared getTreeNode(uint64_t position) override { return kindAt(position, &isSubTree); }
    MObject::Shared getTreeNode(const MObject& key) override { return kindAt(keyOf(key), &isSubTree); }
    MObject::Shared createTreeNode(const MObject& key) override
    {
        auto typed = dynamic_cast<const K*>(&key);
        return typed ? MObject::Shared(createTreeItem(*typed)) : nullptr;
    }
    // An item that is no tree of this class is stored as an empty child.
    bool setTreeNode(uint64_t position, const MObject::Shared& item) override
    {
        return this->setItem(position, MObject::Shared(asTree(item)));
    }
    bool setTreeNode(const MObject& key, const MObject::Shared& item) override
    {
        auto typed = dynamic_cast<const K*>(&key);
        return typed && this->setItem(*typed, MObject::Shared(asTree(item)));
    }
    bool hasTreeNodeKey(const MObject& key) override { return kindAt(keyOf(key), &isSubTree) != nullptr; }
    bool hasTreeNodeIndex(uint64_t position) override { return hasTreeItemIndex(position); }
    bool hasTreeNodeValue(const MObject::Shared& item) override { return hasTreeItemValue(item); }
    bool removeTreeNode(uint64_t position) override { return removeTreeItem(position); }
    bool removeTreeNode(const MObject& key) override
    {
        auto typed = dynamic_cast<const K*>(&key);
        return typed && removeTreeItem(*typed);
    }
    MObjectList getTreeNodeKeys() override
    {
        const auto keys = keysOf(&isSubTree);
        return MObjectList(keys.begin(), keys.end());
    }
    MIndexList getTreeNodeIndexes() override { return getTreeItemIndexes(); }
    MObjectList getTreeNodeValues() override { return valuesOf(&isSubTree); }
    uint64_t getTreeNodeCount() override { return getTreeItemCount(); }
    bool removeTreeNodes() override { return removeTreeItems(); }

    // IContainer. Leaves of the leaf class and sub-trees of this tree's class are taken; an object
    // without a type is not.
    bool accepts(const MObject::Shared& item) override
    {
        if (!item)
            return true;
        auto type = item->getType();
        if (!type)
            return false;
        auto own = this->getType();
        return type->is(V::Class()) || (own && type->is(own));
    }
    using IContainer::accepts;

    // A path runs through sub-trees only, making the missing ones, and stores the item at its last
    // name: it never writes into a leaf's own fields, never replaces a leaf on the way, and never
    // names an internal item. Before a first node is made the item must be acceptable, so a refused
    // store leaves no empty nodes behind.
    bool setByPath(const std::string& path, const MObject::Shared& item) override
    {
        const std::vector<std::string> names = splitPath(path);
        if (names.empty())
            return false;
        MTree* tree = this;
        TreeShared hold;
        for (std::size_t i = 0; i + 1 < names.size(); ++i) {
            KeyValue value;
            if (tree->isInternalItem(names[i]) || !Base::keyFromText(names[i], value))
                return false;
            TreeShared next;
            if (MObject::Shared found = tree->getItem(K(value))) {
                next = asTree(found);
            } else {
                if (!tree->accepts(item))
                    return false;
                next = tree->createTreeItem(K(value));
            }
            if (!next)
                return false;
            hold = next;
            tree = hold.get();
        }
        if (tree->isInternalItem(names.back()))
            return false;
        return tree->set(names.back(), item);
    }

protected:
    void copyMembers(const MTree& other) { m_held = other.m_held; }

    static LeafShared asLeaf(const MObject::Shared& item)
    {
        return isLeaf(item) ? std::dynamic_pointer_cast<V>(item) : nullptr;
    }
    static TreeShared asTree(const MObject::Shared& item)
    {
        return isSubTree(item) ? std::dynamic_pointer_cast<MTree>(item) : nullptr;
    }

    // A node of this tree's class when its type makes one, else a plain tree; shared and initialized
    // either way, so that edits inside it are recorded like edits here.
    TreeShared makeTreeNode() const
    {
        if (auto type = this->getType())
            if (auto made = std::dynamic_pointer_cast<MTree>(type->createObject()))
                return made;
        auto node = std::make_shared<MTree>();
        node->setIsShared(true);
        node->initialize();
        return node;
    }

private:
    using Kind = bool (*)(const MObject::Shared&);
    static constexpr uint64_t NoPosition = ~uint64_t(0);

    // Positions past the end read as null, so "none" needs no special case in the getters.
    uint64_t firstOf(Kind kind) const
    {
        for (uint64_t i = 0; i < this->m_items.size(); ++i)
            if (kind(this->m_items[i]))
                return i;
        return NoPosition;
    }
    uint64_t lastOf(Kind kind) const
    {
        for (uint64_t i = this->m_items.size(); i-- > 0;)
            if (kind(this->m_items[i]))
                return i;
        return NoPosition;
    }
    uint64_t keyOf(const MObject& key) const
    {
        auto typed = dynamic_cast<const K*>(&key);
        uint64_t position = NoPosition;
        if (!typed || !this->findIndex(*typed, position))
            return NoPosition;
        return position;
    }
    MObject::Shared kindAt(uint64_t position, Kind kind) const
    {
        auto item = this->getItem(position);
        return kind(item) ? item : nullptr;
    }
    bool removeKind(const K& key, Kind kind)
    {
        uint64_t position = 0;
        return this->findIndex(key, position) && kind(this->m_items[position]) && this->removeItem(position);
    }
    // Last position first, so the positions still to remove stay where they were.
    bool removeAllOf(Kind kind)
    {
        const MIndexList positions = indexesOf(kind);
        for (auto it = positions.rbegin(); it != positions.rend(); ++it)
            this->removeItem(*it);
        return !positions.empty();
    }
    MIndexList indexesOf(Kind kind) const
    {
        MIndexList out;
        for (uint64_t i = 0; i < this->m_items.size(); ++i)
            if (kind(this->m_items[i]))
                out.push_back(i);
        return out;
    }
    std::vector<KeyShared> keysOf(Kind kind) const
    {
        std::vector<KeyShared> out;
        for (uint64_t i = 0; i < this->m_items.size(); ++i)
            if (kind(this->m_items[i]))
                out.push_back(K::Create(this->m_keys[i]));
        return out;
    }
    MObjectList valuesOf(Kind kind) const
    {
        MObjectList out;
        for (const auto& item : this->m_items)
            if (kind(item))
                out.push_back(item);
        return out;
    }
    static bool leafArgument(const MObject::Shared& item)
    {
        return !item || (!item->isTree() && std::dynamic_pointer_cast<V>(item));
    }
    static std::vector<std::string> splitPath(const std::string& path)
    {
        std::vector<std::string> names;
        std::string::size_type start = 0;
        while (start <= path.size()) {
            const auto end = std::min(path.find('.', start), path.size());
            if (end > start)
                names.push_back(path.substr(start, end - start));
            start = end + 1;
        }
        return names;
    }

    std::shared_ptr<MObject> m_held;
};

} // namespace NReflection
