#include "Reflection/MContainer.h"

#include "Reflection/ClassDefinition.h"
#include "Reflection/MContainerDecorator.h"
#include "Reflection/MObjectSet.h"
#include "Reflection/MObjectVector.h"
#include "Reflection/MScalar.h"
#include "Reflection/MString.h"
#include "Reflection/MTransactionManager.h"

#include <optional>
#include <set>

namespace NReflection {

ZAVREK_DEFINE_ABSTRACT_CLASS(MContainer, "MObject", ZAVREK_NO_FIELDS)

namespace {
bool leadsToHistory(const MObject::Shared& object)
{
    return MTransactionManager::Singleton()->getTransactionStack(object) != nullptr;
}
} // namespace

bool MContainer::setOwner(const MObject::Shared& owner)
{
    if (MObject::setOwner(owner) && owner)
        takeUpItems(true);
    return true;
}

bool MContainer::unsetOwner(const MObject::Shared& owner)
{
    MObject::unsetOwner(owner);
    return true;
}

bool MContainer::setIsRootOwner(bool flag)
{
    const bool joins = flag && !isRootOwner();
    MObject::setIsRootOwner(flag);
    if (joins && isShared())
        takeUpItems(false);
    return true;
}

std::shared_ptr<MObjectDecorator> MContainer::getDecorator(bool create)
{
    if (create && !hasDecorator())
        return installDecorator(MContainerDecorator::Create());
    return MObject::getDecorator(false);
}

// A decorator given with setDecorator that is no container decorator holds no item decorators.
std::shared_ptr<MContainerDecorator> MContainer::getContainerDecorator()
{
    return std::dynamic_pointer_cast<MContainerDecorator>(getDecorator(true));
}

// Reading gives a container without decorator an empty one, but makes no item decorator.
MObject::Shared MContainer::getItemProperty(const std::string& itemKey, const std::string& path)
{
    auto decorator = getContainerDecorator();
    auto item = decorator ? decorator->getItemDecorator(itemKey) : nullptr;
    return item ? item->getByPath(path) : nullptr;
}

bool MContainer::setItemProperty(const std::string& itemKey, const std::string& path,
                                 const MObject::Shared& value)
{
    auto decorator = getContainerDecorator();
    if (!decorator)
        return false;
    auto item = decorator->getItemDecorator(itemKey);
    if (!item) {
        item = MItemDecorator::Create();
        if (!decorator->setItemDecorator(itemKey, item))
            return false;
    }
    return item->setByPath(path, value);
}

MObject::Shared MContainer::findItemProperty(const std::string& itemKey, const std::string& path)
{
    if (auto value = getItemProperty(itemKey, path))
        return value;
    if (auto type = getType())
        if (auto declared = type->findFieldProperty(itemKey, path))
            return declared;
    if (auto item = get(itemKey))
        return item->findDecoration(path);
    return nullptr;
}

MObject::Shared MContainer::duplicate(bool deep)
{
    MDuplicateMap copies;
    auto copy = duplicate_private(deep, copies);
    if (!copies.empty())
        if (auto container = std::dynamic_pointer_cast<MContainer>(copy))
            container->replaceItems(copies, false);
    return copy;
}

MObject::Shared MContainer::duplicate_private(bool deep, MDuplicateMap& copies)
{
    auto copy = MObject::duplicate_private(deep, copies);
    duplicateItems(copy, shared_from_this(), deep, copies);
    return copy;
}

// A deep copy duplicates every copyable item that is not a reference; an object reached twice is copied
// once, so shared items stay shared in the copy and strong cycles end.
bool MContainer::duplicateItems(const MObject::Shared& copy, const MObject::Shared& source, bool deep,
                                MDuplicateMap& copies)
{
    auto target = std::dynamic_pointer_cast<MContainer>(copy);
    auto from = std::dynamic_pointer_cast<MContainer>(source);
    if (!target || !from)
        return false;
    const auto keys = from->strKeys();
    if (keys.empty())
        return false;
    for (const auto& key : keys) {
        auto item = from->get(key);
        if (!item || !from->isCopyableItem(key) || !item->isCopyable())
            continue;
        if (deep && !from->isWeakItem(key)) {
            auto known = copies.find(item.get());
            target->set(key, known != copies.end() ? known->second : item->duplicate_private(true, copies));
        } else {
            target->set(key, item);
        }
    }
    return true;
}

MContainer::ReplaceWalk::ReplaceWalk(const MDuplicateMap& copies, bool followWeak)
    : copies(copies), followWeak(followWeak)
{
    copyObjects.reserve(copies.size());
    walked.reserve(copies.size());
    for (const auto& entry : copies)
        copyObjects.insert(entry.second.get());
}

bool MContainer::replaceItems(const MDuplicateMap& copies, bool followWeak)
{
    ReplaceWalk walk(copies, followWeak);
    return replaceItemsRec(walk);
}

bool MContainer::replaceItemsIn(const std::vector<std::shared_ptr<MContainer>>& roots,
                                const MDuplicateMap& copies, bool followWeak)
{
    ReplaceWalk walk(copies, followWeak);
    for (const auto& root : roots)
        if (root)
            root->replaceItemsRec(walk);
    return true;
}

bool MContainer::replaceItemsRec(ReplaceWalk& walk)
{
    if (!walk.walked.insert(this).second)
        return true;
    for (const auto& key : strKeys()) {
        auto item = get(key);
        if (!item)
            continue;
        auto found = walk.copies.find(item.get());
        if (found != walk.copies.end()) {
            if (found->second != item)
                set(key, found->second);
            continue;
        }
        if ((isWeakItem(key) && !walk.followWeak) || !walk.copyObjects.count(item.get()))
            continue;
        if (auto container = std::dynamic_pointer_cast<MContainer>(item))
            container->replaceItemsRec(walk);
    }
    return true;
}

bool MContainer::setItemOwners()
{
    // An unshared visited set: a walk must never make itself the owner of what it visits.
    return setItemOwnersRec(std::make_shared<MObjectSet>(), false);
}

bool MContainer::setItemOwnersRec(const std::shared_ptr<MObjectSet>& visited, bool includeWeak)
{
    if (!isShared() || !visited)
        return false;
    auto self = shared_from_this();
    if (visited->hasValue(self))
        return false;
    visited->insertValue(self);
    for (uint64_t i = 0; i < count(); ++i) {
        auto item = get(i);
        if (!item || item->getOwner())
            continue;
        if (!includeWeak && isWeakItem(i))
            continue;
        item->MObject::setOwner(self);
        if (auto container = std::dynamic_pointer_cast<MContainer>(item))
            container->setItemOwnersRec(visited, includeWeak);
    }
    return true;
}

bool MContainer::unsetItemOwnersRec(const std::shared_ptr<MObjectSet>& visited, bool includeWeak)
{
    if (!isShared() || !visited)
        return false;
    auto self = shared_from_this();
    if (visited->hasValue(self))
        return false;
    visited->insertValue(self);
    for (uint64_t i = 0; i < count(); ++i) {
        auto item = get(i);
        if (!item || (!includeWeak && isWeakItem(i)))
            continue;
        item->MObject::unsetOwner(self);
        if (auto container = std::dynamic_pointer_cast<MContainer>(item))
            container->unsetItemOwnersRec(visited, includeWeak);
    }
    return true;
}

bool MContainer::holdsItem(const MObject* item)
{
    if (!item)
        return false;
    for (const auto& key : strKeys())
        if (get(key).get() == item && !isWeakItem(key))
            return true;
    return false;
}

void MContainer::adoptItem(const MObject::Shared& item, const MObject::Shared& self)
{
    auto owner = item->getOwner();
    if (owner == self)
        return;
    if (!owner) {
        // A claim, a view's too (what lives nowhere yet is the view's, as an owning setter makes it): where
        // containers on several threads adopt one object at once (the contexts of workers that run one
        // operation), the first takes it and the others find it owned.
        item->setOwner(self);
        return;
    }
    // What lives elsewhere a view neither takes over nor notes itself a holder of.
    if (isView())
        return;
    if (leadsToHistory(self) && !leadsToHistory(owner)) {
        item->unsetOwner(owner);
        item->setOwner(self);
        if (item->getOwner() == self) {
            item->removeHolder(self.get());
            // The container it leaves holds it still; a view (a worker's run that took it while it lived
            // nowhere) is no holder, as it never is.
            if (!owner->isView())
                item->addHolder(owner);
            return;
        }
        // Refused (this container lies below the item): the item stays where it was.
        item->setOwner(owner);
    }
    // Only a container that lives in a tree can be where the item lives next; a list that a query makes
    // of objects it reads is none, and reading must change nothing.
    if (getOwner() || isRootOwner() || hasTransactions())
        item->addHolder(self);
}

void MContainer::releaseItem(const MObject::Shared& item)
{
    if (!item)
        return;
    // A holder that lets the item go is one no longer: a stale holder would make a walk up from the item
    // find containers it does not lie in.
    if (!item->hasOwner(this)) {
        if (!isView() && item->hasHolders() && !holdsItem(item.get()))
            item->removeHolder(this);
        return;
    }
    if (holdsItem(item.get()))
        return;
    const auto self = shared_from_this();
    item->unsetOwner(self);
    // The item moves on to a container that still holds it, preferring one that leads to a history.
    MObject::Shared heir;
    bool heirInHistory = false;
    for (const auto& holder : item->getHolders()) {
        auto* container = dynamic_cast<MContainer*>(holder.get());
        if (!container || !container->holdsItem(item.get())) {
            item->removeHolder(holder.get());
            continue;
        }
        if (!heir)
            heir = holder;
        if (leadsToHistory(holder)) {
            heir = holder;
            heirInHistory = true;
            break;
        }
    }
    if (heir) {
        item->removeHolder(heir.get());
        item->setOwner(heir);
    }
    // A branch that leaves its history takes along only what no container in the history holds.
    auto* branch = item->containerPart();
    if (branch && !heirInHistory && leadsToHistory(self)) {
        WalkedSet walked;
        branch->handOverHeldObjects(item, walked);
    }
}

bool MContainer::changesNothing(const MObject* old, const MObject* item)
{
    if (old == item)
        return true;
    if (!old || !item || !old->isScalar() || !item->isScalar())
        return false;
    const auto* before = dynamic_cast<const MScalar*>(old);
    const auto* after = dynamic_cast<const MScalar*>(item);
    return before && after && before->hasSameValue(*after);
}

bool MContainer::reachesHistory()
{
    return isShared() && leadsToHistory(shared_from_this());
}

bool MContainer::isNoEdit(const MObject* old, const MObject* item)
{
    return isShared() && changesNothing(old, item) && reachesHistory();
}

std::vector<MObject::Shared> MContainer::heldItems()
{
    std::vector<MObject::Shared> items;
    for (uint64_t i = 0, n = count(); i < n; ++i)
        if (!isWeakItem(i))
            if (auto item = get(i))
                items.push_back(std::move(item));
    return items;
}

void MContainer::takeUpItems(bool deep)
{
    if (!isShared())
        return;
    WalkedSet walked;
    std::optional<bool> intoHistory;
    takeUpItemsRec(shared_from_this(), deep, intoHistory, walked);
}

// Whether the container leads to a history is found out only when an item asks: most containers that
// join a tree hold nothing owned elsewhere.
void MContainer::takeUpItemsRec(const MObject::Shared& self, bool deep, std::optional<bool>& intoHistory,
                                WalkedSet& walked)
{
    if (!walked.insert(this).second)
        return;
    auto inHistory = [&] {
        if (!intoHistory)
            intoHistory = leadsToHistory(self);
        return *intoHistory;
    };
    for (const auto& item : heldItems()) {
        if (item->hasOwner(this)) {
            // Its own items came into the history with it; what they hold may find a home there now.
            auto* container = deep && item->isTransactionable() ? item->containerPart() : nullptr;
            if (container && inHistory())
                container->takeUpItemsRec(item, true, intoHistory, walked);
            continue;
        }
        // One without owner lives nowhere until it reaches a history; one owned elsewhere notes this
        // container as its holder, or moves here when its owner leads to no history. One that moves here
        // takes up its own items.
        if (item->getOwner() || inHistory())
            adoptItem(item, self);
    }
}

void MContainer::handOverHeldObjects(const MObject::Shared& self, WalkedSet& walked)
{
    if (!walked.insert(this).second)
        return;
    for (const auto& item : heldItems()) {
        if (!item->hasOwner(this))
            continue;
        bool handed = false;
        for (const auto& holder : item->hasHolders() ? item->getHolders() : std::vector<MObject::Shared>()) {
            auto* container = dynamic_cast<MContainer*>(holder.get());
            if (!container || !container->holdsItem(item.get()) || !leadsToHistory(holder))
                continue;
            item->unsetOwner(self);
            item->setOwner(holder);
            if (item->getOwner() == holder) {
                item->removeHolder(holder.get());
                item->addHolder(self);
                handed = true;
                break;
            }
            // Refused (the holder lies below the item): it stays in this branch.
            item->setOwner(self);
        }
        if (!handed)
            if (auto* container = item->containerPart())
                container->handOverHeldObjects(item, walked);
    }
}

void MContainer::beforeSetItem(const std::string& key, const MObject::Shared& item)
{
    const auto self = shared_from_this();
    if (item && !isWeakItem(key))
        adoptItem(item, self);
    MTransactionManager::Singleton()->addSetItemAction(self, key, item);
}

void MContainer::beforeInsertItem(uint64_t position, const std::string& key, const MObject::Shared& item)
{
    const auto self = shared_from_this();
    if (item && !isWeakItem(key))
        adoptItem(item, self);
    MTransactionManager::Singleton()->addInsertItemAction(self, position, key, item);
}

void MContainer::beforeRemoveItem(const std::string& key)
{
    MTransactionManager::Singleton()->addRemoveItemAction(shared_from_this(), key);
}

void MContainer::private_onItemSet(const std::string& key, const MObject::Shared& oldItem,
                                   const MObject::Shared& newItem)
{
    if (!isShared())
        return;
    if (oldItem != newItem)
        releaseItem(oldItem);
    onItemSet(key, oldItem, newItem);
    onContainerChanged(key, newItem);
}

void MContainer::private_onItemInserted(uint64_t position, const std::string& key,
                                        const MObject::Shared& item)
{
    if (!isShared())
        return;
    onItemInserted(position, key, item);
    onContainerChanged(key, item);
}

void MContainer::private_onItemRemoved(const std::string& key, const MObject::Shared& item, bool release)
{
    if (!isShared())
        return;
    if (release)
        releaseItem(item);
    onItemRemoved(key, item);
    onContainerChanged(key, item);
}

void MContainer::onItemSet(const std::string& key, const MObject::Shared&, const MObject::Shared& newItem)
{
    auto self = shared_from_this();
    notifyChange(self, self, key, newItem);
}

void MContainer::onItemInserted(uint64_t position, const std::string& key, const MObject::Shared& item)
{
    auto self = shared_from_this();
    notifyInsert(self, self, position, key, item);
}

void MContainer::onItemRemoved(const std::string& key, const MObject::Shared& item)
{
    auto self = shared_from_this();
    notifyRemove(self, self, key, item);
}

void MContainer::onContainerChanged(const std::string&, const MObject::Shared&) {}

namespace {

// Runs one change through an object: its own handler first, then, unless handled, its owner. The
// "notifying" bit stops a change that comes round again through observers or owners.
template <class Handle, class Forward> void passChange(MContainer& self, Handle handle, Forward forward)
{
    if (self.isNotifying())
        return;
    self.setIsNotifying(true);
    if (self.isShared()) {
        const bool handled = self.acceptNotifications() && handle();
        if (!handled && self.notifyOwner()) {
            // Held for the call; the container part is found without a cast.
            const auto ownerObject = self.getOwner();
            if (auto* owner = ownerObject ? ownerObject->containerPart() : nullptr)
                forward(*owner);
        }
    }
    self.setIsNotifying(false);
}

} // namespace

void MContainer::notifyChange(const MObject::Shared& source, const MObject::Shared& container,
                              const std::string& key, const MObject::Shared& item)
{
    (void)source;
    passChange(
        *this, [&] { return handleChange(source, container, key, item); },
        [&](MContainer& owner) { owner.notifyChange(shared_from_this(), container, key, item); });
}

void MContainer::notifyInsert(const MObject::Shared& source, const MObject::Shared& container,
                              uint64_t position, const std::string& key, const MObject::Shared& item)
{
    passChange(
        *this, [&] { return handleInsert(source, container, position, key, item); },
        [&](MContainer& owner) { owner.notifyInsert(shared_from_this(), container, position, key, item); });
}

void MContainer::notifyRemove(const MObject::Shared& source, const MObject::Shared& container,
                              const std::string& key, const MObject::Shared& item)
{
    passChange(
        *this, [&] { return handleRemove(source, container, key, item); },
        [&](MContainer& owner) { owner.notifyRemove(shared_from_this(), container, key, item); });
}

bool MContainer::handleChange(const MObject::Shared&, const MObject::Shared&, const std::string&,
                              const MObject::Shared&)
{
    return false;
}

bool MContainer::handleInsert(const MObject::Shared&, const MObject::Shared&, uint64_t, const std::string&,
                              const MObject::Shared&)
{
    return false;
}

bool MContainer::handleRemove(const MObject::Shared&, const MObject::Shared&, const std::string&,
                              const MObject::Shared&)
{
    return false;
}

namespace {
// The count is read again after every observer: one that is told may add or remove observers.
template <class Call> bool tellObservers(MContainer& self, Call call)
{
    if (!self.hasObservers() || !self.notifyObservers())
        return false;
    for (uint64_t i = 0; i < self.getObserverCount(); ++i)
        if (auto observer = std::dynamic_pointer_cast<MContainer>(self.getObserver(i)))
            call(*observer);
    return false;
}
} // namespace

bool MContainer::notifyChangeObservers(const MObject::Shared& source, const MObject::Shared& container,
                                       const std::string& key, const MObject::Shared& item)
{
    return tellObservers(*this, [&](MContainer& o) { o.notifyChange(source, container, key, item); });
}

bool MContainer::notifyInsertObservers(const MObject::Shared& source, const MObject::Shared& container,
                                       uint64_t position, const std::string& key, const MObject::Shared& item)
{
    return tellObservers(*this,
                         [&](MContainer& o) { o.notifyInsert(source, container, position, key, item); });
}

bool MContainer::notifyRemoveObservers(const MObject::Shared& source, const MObject::Shared& container,
                                       const std::string& key, const MObject::Shared& item)
{
    return tellObservers(*this, [&](MContainer& o) { o.notifyRemove(source, container, key, item); });
}

// IContainer's shared bodies.

bool IContainer::isWeakItem(uint64_t position)
{
    auto k = key(position);
    return k ? isWeakItem(*k) : false;
}

bool IContainer::isInternalItem(uint64_t position)
{
    auto k = key(position);
    return k ? isInternalItem(*k) : false;
}

bool IContainer::isCopyableItem(uint64_t position)
{
    auto k = key(position);
    return k ? isCopyableItem(*k) : false;
}

MObjectList IContainer::uniqueValues()
{
    MObjectList out;
    std::set<const MObject*> seen;
    for (const auto& item : values())
        if (seen.insert(item.get()).second)
            out.push_back(item);
    return out;
}

// getByPath and setByPath live with the other path operations in ContainerQueries.cpp.

bool IContainer::accepts(const MObject::Shared& item)
{
    if (!item)
        return true;
    auto type = item->getType();
    if (!type)
        return false;
    return type->is(getValueType());
}

bool IContainer::accepts(const std::string&, const MObject::Shared& item)
{
    return accepts(item);
}

std::shared_ptr<MObjectVector> IContainer::getItemsOfType(const std::shared_ptr<MType>& type)
{
    // A result list is not shared, so it never becomes the owner of what it lists.
    auto result = std::make_shared<MObjectVector>();
    std::set<const MObject*> seen;
    for (const auto& item : values()) {
        if (!item || !seen.insert(item.get()).second)
            continue;
        auto itemType = item->getType();
        if (itemType && itemType->is(type))
            result->add(item);
    }
    return result;
}

// Interface casts look at the full run-time type.
#define ZAVREK_DEFINE_INTERFACE_CASTS(I)                                                                     \
    I& I::Cast(MObject& o)                                                                                   \
    {                                                                                                        \
        return dynamic_cast<I&>(o);                                                                          \
    }                                                                                                        \
    const I& I::Cast(const MObject& o)                                                                       \
    {                                                                                                        \
        return dynamic_cast<const I&>(o);                                                                    \
    }                                                                                                        \
    I* I::Cast(MObject* const& o)                                                                            \
    {                                                                                                        \
        return dynamic_cast<I*>(o);                                                                          \
    }                                                                                                        \
    std::shared_ptr<I> I::Cast(const std::shared_ptr<MObject>& o)                                            \
    {                                                                                                        \
        return std::dynamic_pointer_cast<I>(o);                                                              \
    }

ZAVREK_DEFINE_INTERFACE_CASTS(IScalar)
ZAVREK_DEFINE_INTERFACE_CASTS(IContainer)
ZAVREK_DEFINE_INTERFACE_CASTS(IItemProperty)
ZAVREK_DEFINE_INTERFACE_CASTS(ICompound)
ZAVREK_DEFINE_INTERFACE_CASTS(ICollection)
ZAVREK_DEFINE_INTERFACE_CASTS(IVector)
ZAVREK_DEFINE_INTERFACE_CASTS(IMap)
ZAVREK_DEFINE_INTERFACE_CASTS(ISet)
ZAVREK_DEFINE_INTERFACE_CASTS(ITree)
ZAVREK_DEFINE_INTERFACE_CASTS(IEntity)
ZAVREK_DEFINE_INTERFACE_CASTS(IReflector)
ZAVREK_DEFINE_INTERFACE_CASTS(IType)
ZAVREK_DEFINE_INTERFACE_CASTS(IField)
ZAVREK_DEFINE_INTERFACE_CASTS(IMethod)
ZAVREK_DEFINE_INTERFACE_CASTS(IWrapper)

} // namespace NReflection
