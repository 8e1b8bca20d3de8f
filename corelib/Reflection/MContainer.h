#pragma once

#include <optional>
#include <unordered_set>
#include <vector>

#include "Reflection/MObject.h"

namespace NReflection {

class MObjectSet;

// Base of every container and compound. Every set, insert and remove follows one protocol: while the
// container is shared, a stored item gets the container as owner (unless held weakly), the transaction
// manager is told before the change, and the change notification starts after it.
//
// Ownership follows the object: an item that its owner lets go (removed, replaced, cleared) moves on
// to another container that still holds it, or is left without owner, so that the next container to
// take it becomes its owner. A container that takes an object owned elsewhere is noted as one of the
// object's holders; it becomes the owner at once only when the present owner leads to no undo
// history and the new container does (an object put back from a clipboard or a query result). A tree
// built inside out ends as one built outside in: a container takes up its items so when it joins a
// tree, and a branch that leaves a history hands the objects inside it that the history still holds
// to the containers there.
//
// In a tree with an undo history, a store that changes nothing (the very object, null for null, or a
// scalar of the same class with the same value) is no edit: the container keeps what it holds, and
// nothing is recorded or announced, so that it is no undo step and the redo waiting stays. Elsewhere
// such a store takes place and is announced: objects outside every history (commands, widget
// descriptors) set an object again to tell their observers.
class MContainer : public MObject, public virtual IContainer, public IItemProperty
{
    ZAVREK_ABSTRACT_CLASS(MContainer, MObject, ZAVREK_NO_FIELDS)

public:
    // The form without argument stays public; the form with the creation flag is protected.
    using MObject::getDecorator;
    bool isContainer() const override { return true; }
    MContainer* containerPart() override { return this; }
    // A shared key object for the item under the key text, for the records of changes to keep instead
    // of a text object each; null when the container has none (the record then makes its own).
    virtual std::shared_ptr<MString> sharedKeyObject(const std::string&) { return nullptr; }

    bool setOwner(const MObject::Shared& owner) override;
    bool unsetOwner(const MObject::Shared& owner) override;
    bool setIsRootOwner(bool flag) override;

    MObject::Shared duplicate(bool deep) override;
    MObject::Shared duplicate_private(bool deep, MDuplicateMap& copies) override;

    std::shared_ptr<MType> getContainerType() override { return getType(); }

    // Whether the container holds that object under a key that is not weak.
    virtual bool holdsItem(const MObject* item);
    // Whether storing the item where the old one is changes nothing.
    static bool changesNothing(const MObject* old, const MObject* item);
    // Whether such a store here is no edit at all: the container is shared and lies in a history.
    bool isNoEdit(const MObject* old, const MObject* item);
    bool reachesHistory();
    // Takes up the items as if the container had been in its tree when it took them: called when it
    // joins one (gets an owner, becomes a root, gets a history). Items owned elsewhere note it as their
    // holder or move to it as adoptItem says; when the container now leads to a history, items without
    // owner become its own, and, deep, the containers it owns take up theirs too: their branch joined
    // the history with it.
    void takeUpItems(bool deep);

    // Item properties (per-item decorations).
    std::shared_ptr<MContainerDecorator> getContainerDecorator() override;
    MObject::Shared getItemProperty(const std::string& itemKey, const std::string& path) override;
    bool setItemProperty(const std::string& itemKey, const std::string& path,
                         const MObject::Shared& value) override;
    MObject::Shared findItemProperty(const std::string& itemKey, const std::string& path) override;

    virtual bool duplicateItems(const MObject::Shared& copy, const MObject::Shared& source, bool deep,
                                MDuplicateMap& copies);
    virtual void onItemSet(const std::string& key, const MObject::Shared& oldItem,
                           const MObject::Shared& newItem);
    virtual void onItemInserted(uint64_t position, const std::string& key, const MObject::Shared& item);
    virtual void onItemRemoved(const std::string& key, const MObject::Shared& item);
    virtual void onContainerChanged(const std::string& key, const MObject::Shared& item);
    virtual void notifyChange(const MObject::Shared& source, const MObject::Shared& container,
                              const std::string& key, const MObject::Shared& item);
    virtual void notifyInsert(const MObject::Shared& source, const MObject::Shared& container,
                              uint64_t position, const std::string& key, const MObject::Shared& item);
    virtual void notifyRemove(const MObject::Shared& source, const MObject::Shared& container,
                              const std::string& key, const MObject::Shared& item);
    virtual bool handleChange(const MObject::Shared& source, const MObject::Shared& container,
                              const std::string& key, const MObject::Shared& item);
    virtual bool handleInsert(const MObject::Shared& source, const MObject::Shared& container,
                              uint64_t position, const std::string& key, const MObject::Shared& item);
    virtual bool handleRemove(const MObject::Shared& source, const MObject::Shared& container,
                              const std::string& key, const MObject::Shared& item);
    // Turns the references to duplicated objects inside this copy into references to their copies. Only
    // the copies themselves are searched: objects the copy shares with its source (the items of a
    // shallow copy, weak references out of the tree) are never changed, and each copy is walked once.
    virtual bool replaceItems(const MDuplicateMap& copies, bool followWeak);
    // The same for copies that no one of them holds, in one walk.
    static bool replaceItemsIn(const std::vector<std::shared_ptr<MContainer>>& roots,
                               const MDuplicateMap& copies, bool followWeak);

    // Gives every item without owner this container as owner, recursively through items that are
    // containers; items that already have an owner are neither re-owned nor walked.
    bool setItemOwners();
    bool unsetItemOwnersRec(const std::shared_ptr<MObjectSet>& visited, bool includeWeak);

    void private_onItemSet(const std::string& key, const MObject::Shared& oldItem,
                           const MObject::Shared& newItem);
    void private_onItemInserted(uint64_t position, const std::string& key, const MObject::Shared& item);
    // A clear announces its removals with every item still in place and lets the items go after it
    // has emptied itself; it passes release false.
    void private_onItemRemoved(const std::string& key, const MObject::Shared& item, bool release = true);
    bool notifyChangeObservers(const MObject::Shared& source, const MObject::Shared& container,
                               const std::string& key, const MObject::Shared& item);
    bool notifyInsertObservers(const MObject::Shared& source, const MObject::Shared& container,
                               uint64_t position, const std::string& key, const MObject::Shared& item);
    bool notifyRemoveObservers(const MObject::Shared& source, const MObject::Shared& container,
                               const std::string& key, const MObject::Shared& item);

    // The protocol's steps around a change, for the container classes and the generated field setters.
    void beforeSetItem(const std::string& key, const MObject::Shared& item);
    void beforeInsertItem(uint64_t position, const std::string& key, const MObject::Shared& item);
    void beforeRemoveItem(const std::string& key);

    template <class T>
    bool storeField(const std::string& key, std::shared_ptr<T>& slot, const std::shared_ptr<T>& value)
    {
        MObject::Shared old = slot;
        if (isNoEdit(old.get(), value.get()))
            return true;
        if (isShared())
            beforeSetItem(key, value);
        slot = value;
        private_onItemSet(key, old, value);
        return true;
    }
    template <class T>
    bool storeField(const std::string& key, std::weak_ptr<T>& slot, const std::shared_ptr<T>& value)
    {
        MObject::Shared old = slot.lock();
        if (isNoEdit(old.get(), value.get()))
            return true;
        if (isShared())
            beforeSetItem(key, value);
        slot = value;
        private_onItemSet(key, old, value);
        return true;
    }

protected:
    // The owner steps of the protocol: taking an item before it is stored, letting it go once the
    // change is made (the container may hold it under another key still).
    // self is this container's own shared pointer, which every caller holds already.
    void adoptItem(const MObject::Shared& item, const MObject::Shared& self);
    void releaseItem(const MObject::Shared& item);
    // The items held strongly, once for every key that holds one; a compound leaves out its internal
    // fields and its references.
    virtual std::vector<MObject::Shared> heldItems();

    bool setItemOwnersRec(const std::shared_ptr<MObjectSet>& visited, bool includeWeak);
    // One walk of replaceItems: the copies by their originals, the copies themselves, and the containers
    // walked so far.
    struct ReplaceWalk
    {
        ReplaceWalk(const MDuplicateMap& copies, bool followWeak);
        const MDuplicateMap& copies;
        bool followWeak;
        std::unordered_set<const MObject*> copyObjects;
        std::unordered_set<const MObject*> walked;
    };
    // Walks the items by key; a compound walks its fields through their definitions.
    virtual bool replaceItemsRec(ReplaceWalk& walk);

    std::shared_ptr<MObjectDecorator> getDecorator(bool create) override;

    friend class MCompound;

private:
    using WalkedSet = std::unordered_set<const MObject*>;
    void takeUpItemsRec(const MObject::Shared& self, bool deep, std::optional<bool>& intoHistory,
                        WalkedSet& walked);
    // After this branch left its history: the objects owned inside it that a container in the history
    // still holds move to that container, with what they own.
    void handOverHeldObjects(const MObject::Shared& self, WalkedSet& walked);
};

} // namespace NReflection
