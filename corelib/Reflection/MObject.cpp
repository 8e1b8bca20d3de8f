#include "Reflection/MObject.h"

#include "Reflection/MBitField.h"
#include "Reflection/MContainer.h"
#include "Reflection/MField.h"
#include "Reflection/MNotificationDisabler.h"
#include "Reflection/MObjectDecorator.h"
#include "Reflection/MObjectFactory.h"
#include "Reflection/MObjectVector.h"
#include "Reflection/MTransactionManager.h"
#include "Reflection/MType.h"

#include <algorithm>
#include <iostream>
#include <mutex>
#include <sstream>
#include <thread>
#include <unordered_set>

namespace NReflection {

MObject::Private::~Private() = default;

MObject::~MObject()
{
    dropRecord(m_private.load());
}

void MObject::dropRecord(Private* record) const
{
    if (!record)
        return;
    if (record == m_recordRoom)
        record->~Private();
    else
        delete record;
}

namespace {

// The lock of one object's owner link. It is held for a copy or a store of the weak link alone: releasing a
// weak link destroys no object, so no destructor runs under it and none can come back for it; and no other
// lock is taken while it is held.
class OwnerLinkLock
{
public:
    explicit OwnerLinkLock(std::atomic<bool>& busy) : m_busy(busy)
    {
        while (m_busy.exchange(true, std::memory_order_acquire))
            while (m_busy.load(std::memory_order_relaxed))
                std::this_thread::yield();
    }
    ~OwnerLinkLock() { m_busy.store(false, std::memory_order_release); }
    OwnerLinkLock(const OwnerLinkLock&) = delete;
    OwnerLinkLock& operator=(const OwnerLinkLock&) = delete;

private:
    std::atomic<bool>& m_busy;
};

} // namespace

MObject& MObject::operator=(const MObject& other)
{
    m_bits = other.m_bits;
    std::weak_ptr<MObject> owner;
    {
        OwnerLinkLock lock(other.m_ownerLinkBusy);
        owner = other.m_owner;
    }
    OwnerLinkLock lock(m_ownerLinkBusy);
    m_owner = owner;
    return *this;
}

MObject::Shared MObject::Create()
{
    Shared object(new MObject());
    object->setIsShared(true);
    return object;
}

std::shared_ptr<MType> MObject::Class()
{
    static std::shared_ptr<MType> type;
    static std::atomic<bool> ready{false};
    if (ready.load(std::memory_order_acquire))
        return type;
    return MObjectFactory::buildClass(
        type, ready, "MObject", "", nullptr, &MObject::Create, [](const std::shared_ptr<MType>& t) {
            auto factory = MObjectFactory::Singleton();
            auto owner = factory->createField(t, "Owner", "MObject", &MObject::private_getOwner,
                                              &MObject::private_setOwner);
            owner->setIsReferenceValue(true);
            owner->setIsInternal(true);
            owner->setIsCopyable(false);
            auto referees = factory->createField(t, "Referees", "MObject", &MObject::private_getReferees,
                                                 &MObject::private_setReferees);
            referees->setIsInternal(true);
            auto bits = factory->createField(t, "BitField", "MObject", &MObject::private_getBitField,
                                             &MObject::private_setBitField);
            bits->setIsSerializable(false);
            bits->setIsTransactionable(false);
            bits->setIsInternal(true);
        });
}

std::shared_ptr<MType> MObject::getType() const
{
    return Class();
}

// Owner links.

MObject::Shared MObject::getOwner() const
{
    OwnerLinkLock lock(m_ownerLinkBusy);
    return m_owner.lock();
}

bool MObject::hasOwner(const MObject* object) const
{
    if (!object)
        return false;
    // The owner is released here, after the lock: it may be the last reference to it.
    auto owner = MObject::getOwner();
    return owner.get() == object;
}

bool MObject::claimOwner(const Shared& owner)
{
    OwnerLinkLock lock(m_ownerLinkBusy);
    if (!m_owner.expired())
        return false;
    m_owner = owner;
    return true;
}

void MObject::storeOwner(const Shared& owner)
{
    OwnerLinkLock lock(m_ownerLinkBusy);
    m_owner = owner;
}

bool MObject::setOwner(const Shared& owner)
{
    if (!isShared() || MObject::getOwner())
        return false;
    if (owner) {
        // The ownership graph must stay a tree: refuse an owner that is this object or lies below it. The
        // caller holds the owner; the walk above it holds each level it reaches.
        if (owner.get() == this)
            return false;
        for (Shared up = owner->getOwner(); up; up = up->getOwner())
            if (up.get() == this)
                return false;
    }
    // Two threads that adopt an object without owner at once: the first claim wins, the other finds it
    // owned.
    return claimOwner(owner);
}

bool MObject::setOwnerOfNewObject(const Shared& owner)
{
    if (!isShared() || !owner || owner.get() == this)
        return false;
    return claimOwner(owner);
}

bool MObject::unsetOwner(const Shared& owner)
{
    if (!owner)
        return false;
    // Declared before the lock, so that the owner read is released after it.
    Shared current;
    OwnerLinkLock lock(m_ownerLinkBusy);
    current = m_owner.lock();
    if (current != owner)
        return false;
    m_owner.reset();
    return true;
}

bool MObject::setIsRootOwner(bool flag)
{
    m_bits.assign(OBJECT_ROOT, flag);
    return true;
}

MObject::Shared MObject::getRootOwner()
{
    if (!isShared())
        return nullptr;
    for (Shared owner = getOwner(); owner; owner = owner->getOwner())
        if (owner->isRootOwner())
            return owner;
    return nullptr;
}

// Gated bits: they answer false whenever the process-wide notification switch is off.

bool MObject::notifyOwner() const
{
    return MNotificationDisabler::notificationsEnabled() && objectBitIsSet(OBJECT_NOTIFY_OWNER);
}

bool MObject::notifyObservers() const
{
    return MNotificationDisabler::notificationsEnabled() && objectBitIsSet(OBJECT_NOTIFY_OBSERVERS);
}

bool MObject::notifyAll() const
{
    return MNotificationDisabler::notificationsEnabled() && objectBitIsSet(OBJECT_NOTIFY_OWNER) &&
           objectBitIsSet(OBJECT_NOTIFY_OBSERVERS);
}

bool MObject::acceptNotifications() const
{
    return MNotificationDisabler::notificationsEnabled() && objectBitIsSet(OBJECT_ACCEPT_NOTIFICATIONS);
}

bool MObject::changeTransactionableObjectBit(int bit, bool on)
{
    if (!NCore::BitField<ObjectBitFieldEnum>::validBit(bit))
        return false;
    auto value = MObjectBitField::Create(m_bits.word());
    value->setBit(bit, on);
    if (isShared()) {
        // Documents and media switch these bits twice for every document an import places: the container
        // part is found without a cast.
        static const std::string key("BitField");
        auto* container = containerPart();
        if (!container || !container->isWeakItem(key))
            value->setOwner(shared_from_this());
        MTransactionManager::Singleton()->addSetItemAction(shared_from_this(), key, value);
    }
    m_bits.assign(bit, on);
    return true;
}

bool MObject::setTransactionableObjectBit(int bit)
{
    return changeTransactionableObjectBit(bit, true);
}
bool MObject::clearTransactionableObjectBit(int bit)
{
    return changeTransactionableObjectBit(bit, false);
}

bool MObject::setTransNotifyOwner(bool on)
{
    return changeTransactionableObjectBit(OBJECT_NOTIFY_OWNER, on);
}

bool MObject::setTransNotifyObservers(bool on)
{
    return changeTransactionableObjectBit(OBJECT_NOTIFY_OBSERVERS, on);
}

bool MObject::setTransNotifyAll(bool on)
{
    const bool a = setTransNotifyOwner(on);
    const bool b = setTransNotifyObservers(on);
    return a && b;
}

// Referees.

void MObject::addReferee(const Shared& referee)
{
    if (!referee || hasOwner(referee.get()))
        return;
    auto& referees = getPrivate()->links.ensure().referees;
    if (!referees) {
        referees = MWeakObjectVector::Create();
        referees->setNotifyAll(false);
    }
    if (!referees->containsItem(referee))
        referees->addItem(referee);
}

MObject::Private::Links* MObject::existingLinks() const
{
    return hasPrivate() ? getPrivate()->links.get() : nullptr;
}

void MObject::removeReferee(const Shared& referee)
{
    const auto* links = referee ? existingLinks() : nullptr;
    if (links && links->referees)
        links->referees->removeItemValue(referee);
}

bool MObject::hasReferee(const Shared& referee) const
{
    const auto* links = referee ? existingLinks() : nullptr;
    return links && links->referees && links->referees->containsItem(referee);
}

void MObject::removeReferees()
{
    const auto* links = existingLinks();
    if (links && links->referees)
        links->referees->removeItems();
}

bool MObject::hasReferees() const
{
    const auto* links = existingLinks();
    return links && links->referees && links->referees->hasLiveItem();
}

uint64_t MObject::getRefereeCount() const
{
    const auto* links = existingLinks();
    return links && links->referees ? links->referees->getItemCount() : 0;
}

MObject::Shared MObject::getReferee(uint64_t index) const
{
    const auto* links = existingLinks();
    return links && links->referees ? links->referees->getItem(index) : nullptr;
}

std::shared_ptr<MWeakObjectVector> MObject::getReferees() const
{
    const auto* links = existingLinks();
    return links ? links->referees : nullptr;
}

void MObject::setReferees(const std::shared_ptr<MWeakObjectVector>& referees)
{
    auto* record = getPrivate();
    if (!referees && !record->links.get())
        return;
    record->links.ensure().referees = referees;
    if (referees)
        referees->setNotifyAll(false);
}

std::shared_ptr<MObjectVector> MObject::findReferees(const std::shared_ptr<MType>& type) const
{
    auto referees = getReferees();
    return referees ? referees->getItemsOfType(type) : nullptr;
}

// Observers.

void MObject::addObserver(const Shared& observer)
{
    if (!observer)
        return;
    auto& observers = getPrivate()->links.ensure().observers;
    // Observers that are gone are dropped here, so that objects observed by many short-lived observers
    // (the frames a viewer makes one after another) do not collect dead entries.
    observers.erase(std::remove_if(observers.begin(), observers.end(),
                                   [](const std::weak_ptr<MObject>& entry) { return entry.expired(); }),
                    observers.end());
    for (const auto& entry : observers)
        if (entry.lock() == observer)
            return;
    observers.push_back(observer);
}

void MObject::removeObserver(const Shared& observer)
{
    // An empty reference would match the first dead entry.
    auto* links = observer ? existingLinks() : nullptr;
    if (!links)
        return;
    auto& observers = links->observers;
    for (auto it = observers.begin(); it != observers.end(); ++it)
        if (it->lock() == observer) {
            observers.erase(it);
            return;
        }
}

void MObject::removeObservers()
{
    if (auto* links = existingLinks())
        links->observers.clear();
}

MObject::Shared MObject::getObserver(uint64_t index) const
{
    const auto* links = existingLinks();
    return links && index < links->observers.size() ? links->observers[index].lock() : nullptr;
}

uint64_t MObject::getObserverCount() const
{
    const auto* links = existingLinks();
    return links ? links->observers.size() : 0;
}
bool MObject::hasObservers() const
{
    return getObserverCount() > 0;
}
std::vector<std::weak_ptr<MObject>>& MObject::getObservers()
{
    return getPrivate()->links.ensure().observers;
}

void MObject::setObservers(const std::vector<std::weak_ptr<MObject>>& observers)
{
    auto* record = getPrivate();
    if (observers.empty() && !record->links.get())
        return;
    record->links.ensure().observers = observers;
}

// Holders. Their lists are short and rarely changed; one lock guards them all, since an object may be
// put into containers on several threads at once.

namespace {
std::mutex& holderLock()
{
    static std::mutex lock;
    return lock;
}
} // namespace

void MObject::addHolder(const Shared& holder)
{
    if (!holder || holder.get() == this || hasOwner(holder.get()))
        return;
    auto& holders = getPrivate()->links.ensure().holders;
    std::lock_guard<std::mutex> guard(holderLock());
    auto& links = holders.links;
    for (auto it = links.begin(); it != links.end();) {
        auto live = it->lock();
        if (live == holder)
            return;
        it = live ? it + 1 : links.erase(it);
    }
    links.push_back(holder);
    holders.any.store(true, std::memory_order_release);
}

void MObject::removeHolder(const MObject* holder)
{
    auto* found = holder ? existingLinks() : nullptr;
    if (!found || !found->holders.any.load(std::memory_order_acquire))
        return;
    auto& holders = found->holders;
    std::lock_guard<std::mutex> guard(holderLock());
    auto& links = holders.links;
    for (auto it = links.begin(); it != links.end();) {
        auto live = it->lock();
        it = !live || live.get() == holder ? links.erase(it) : it + 1;
    }
    holders.any.store(!links.empty(), std::memory_order_release);
}

std::vector<MObject::Shared> MObject::getHolders() const
{
    std::vector<Shared> out;
    const auto* links = existingLinks();
    if (!links || !links->holders.any.load(std::memory_order_acquire))
        return out;
    std::lock_guard<std::mutex> guard(holderLock());
    for (const auto& link : links->holders.links)
        if (auto live = link.lock())
            out.push_back(live);
    return out;
}

bool MObject::hasHolders() const
{
    const auto* links = existingLinks();
    if (!links || !links->holders.any.load(std::memory_order_acquire))
        return false;
    std::lock_guard<std::mutex> guard(holderLock());
    return !links->holders.links.empty();
}

bool MObject::isWithin(const MObject* other) const
{
    if (!other)
        return false;
    if (other == this)
        return true;
    // Every container above is looked at once, also where holders close a loop.
    std::vector<Shared> pending;
    std::unordered_set<const MObject*> seen{this};
    auto climb = [&](const MObject& from) {
        auto above = from.getHolders();
        if (auto owner = from.getOwner())
            above.push_back(std::move(owner));
        for (auto& next : above)
            if (seen.insert(next.get()).second)
                pending.push_back(std::move(next));
    };
    climb(*this);
    while (!pending.empty()) {
        auto holder = std::move(pending.back());
        pending.pop_back();
        if (holder.get() == other)
            return true;
        climb(*holder);
    }
    return false;
}

std::shared_ptr<MNotificationDisabler> MObject::notificationDisabler()
{
    if (!isShared())
        return nullptr;
    return std::make_shared<MNotificationDisabler>(shared_from_this());
}

std::shared_ptr<MPackage> MObject::getPackage() const
{
    auto type = getType();
    return type ? type->getPackage() : nullptr;
}

// Decorations: an object's own attributes, and through findDecoration its type's.

std::shared_ptr<MObjectDecorator> MObject::getDecorator()
{
    return getDecorator(true);
}

std::shared_ptr<MObjectDecorator> MObject::getDecorator(bool create)
{
    if (create && !hasDecorator())
        return installDecorator(MObjectDecorator::Create());
    return hasPrivate() ? std::atomic_load(&getPrivate()->decorator) : nullptr;
}

std::shared_ptr<MObjectDecorator> MObject::installDecorator(const std::shared_ptr<MObjectDecorator>& fresh)
{
    std::shared_ptr<MObjectDecorator> present;
    if (std::atomic_compare_exchange_strong(&getPrivate()->decorator, &present, fresh))
        return fresh;
    return present;
}

void MObject::setDecorator(const std::shared_ptr<MObjectDecorator>& decorator)
{
    std::atomic_store(&getPrivate()->decorator, decorator);
}

// Reading an attribute gives an object without decorator an empty one, as writing does.
MObject::Shared MObject::getDecoration(const std::string& key)
{
    auto decorator = getDecorator();
    return decorator ? decorator->getByPath(key) : nullptr;
}

bool MObject::setDecoration(const std::string& key, const Shared& value)
{
    auto decorator = getDecorator();
    return decorator && decorator->setByPath(key, value);
}

MObject::Shared MObject::findDecoration(const std::string& key)
{
    if (auto decorator = getDecorator())
        if (auto own = decorator->getByPath(key))
            return own;
    auto type = getType();
    return type ? type->getDecoration(key) : nullptr;
}

// Identity, dump and duplication.

std::string MObject::getStringId() const
{
    std::ostringstream out;
    // A global locale with digit grouping would otherwise put separators into the address.
    out.imbue(std::locale::classic());
    out << static_cast<const void*>(this);
    if (!out)
        return std::string();
    std::string text = out.str();
    if (text.compare(0, 2, "0x") != 0)
        text = "0x" + text;
    return text;
}

MObject::Shared MObject::duplicate(bool deep)
{
    MDuplicateMap copies;
    return duplicate_private(deep, copies);
}

namespace {
// The source of the duplicate whose object is being made on this thread, until its creator takes it, and
// the fields the duplicate will not take over, for as long as the object is being made.
thread_local const MObject* copySource = nullptr;
thread_local const std::initializer_list<const char*>* copySkipped = nullptr;

struct CopySourceScope
{
    CopySourceScope(const MObject* source, const std::initializer_list<const char*>* skipped)
        : savedSource(copySource), savedSkipped(copySkipped)
    {
        copySource = source;
        copySkipped = skipped;
    }
    ~CopySourceScope()
    {
        copySource = savedSource;
        copySkipped = savedSkipped;
    }
    CopySourceScope(const CopySourceScope&) = delete;
    CopySourceScope& operator=(const CopySourceScope&) = delete;
    const MObject* savedSource;
    const std::initializer_list<const char*>* savedSkipped;
};
} // namespace

const MObject* MObject::takeCopySource(const std::type_info& made)
{
    // The first object made after the source was set is the duplicate's, or something its making makes
    // first: either way no later one may take the source, which would leave its fields unmade.
    const MObject* source = copySource;
    copySource = nullptr;
    return source && typeid(*source) == made ? source : nullptr;
}

bool MObject::copyTakesField(const MObject& source, const std::string& name, const Shared& value)
{
    if (!value || !value->isCopyable())
        return false;
    if (copySkipped)
        for (const char* skipped : *copySkipped)
            if (name == skipped)
                return false;
    auto* container = const_cast<MObject&>(source).containerPart();
    return container && container->isCopyableItem(name);
}

MObject::Shared MObject::duplicate_private(bool, MDuplicateMap& copies)
{
    return makePartialDuplicate(copies, {});
}

MObject::Shared MObject::makePartialDuplicate(MDuplicateMap& copies,
                                              std::initializer_list<const char*> skipped)
{
    auto type = getType();
    MObject::Shared copy;
    if (type) {
        CopySourceScope making(this, &skipped);
        copy = type->createObject();
    }
    if (copy) {
        // A value its owner keeps out of files stays out in the copy: the owner's fresh twin, made by its
        // initialize, marks it so, and a file holding the copy's value would be refused by that twin.
        copy->setIsSerializable(isSerializable());
        copies[this] = copy;
        if (auto source = weak_from_this().lock())
            copies.sources.push_back(std::move(source));
    }
    return copy;
}

// Field accessors of the type "MObject".

MObject::Shared MObject::private_getOwner(MObject* const& object)
{
    return object->MObject::getOwner();
}

bool MObject::private_setOwner(MObject* const& object, const Shared& value)
{
    // Written without the checks of setOwner, but never into a cycle: the walks up the owner chain
    // would not end.
    for (Shared up = value; up; up = up->getOwner())
        if (up.get() == object)
            return false;
    object->storeOwner(value);
    return true;
}

MObject::Shared MObject::private_getReferees(MObject* const& object)
{
    return object->getReferees();
}

bool MObject::private_setReferees(MObject* const& object, const Shared& value)
{
    auto referees = std::dynamic_pointer_cast<MWeakObjectVector>(value);
    if (value && !referees)
        return false;
    auto* record = object->getPrivate();
    if (referees || record->links.get())
        record->links.ensure().referees = referees;
    return true;
}

MObject::Shared MObject::private_getBitField(MObject* const& object)
{
    return MObjectBitField::Create(object->m_bits.word());
}

bool MObject::private_setBitField(MObject* const& object, const Shared& value)
{
    // A missing or foreign value leaves the word as it is.
    auto bits = std::dynamic_pointer_cast<MObjectBitField>(value);
    if (!bits)
        return false;
    object->m_bits.setWord(bits->getValue());
    return true;
}

// No field of "MObject" reads or writes the decorator through these; they stay for classes that do.
bool MObject::hasDecorator() const
{
    return hasPrivate() && std::atomic_load(&getPrivate()->decorator) != nullptr;
}

MObject::Shared MObject::private_getDecorator(MObject* const& object)
{
    return object && object->hasPrivate() ? object->getPrivate()->decorator : nullptr;
}

bool MObject::private_setDecorator(MObject* const& object, const Shared& value)
{
    auto decorator = std::dynamic_pointer_cast<MObjectDecorator>(value);
    if (!object || (value && !decorator))
        return false;
    object->getPrivate()->decorator = decorator;
    return true;
}

} // namespace NReflection
