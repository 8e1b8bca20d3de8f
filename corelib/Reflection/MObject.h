#pragma once

#include <initializer_list>
#include <typeinfo>

#include "Core/BitField.h"
#include "Reflection/ClassMacros.h"
#include "Reflection/Interfaces.h"

#include <atomic>
#include <iosfwd>
#include <map>
#include <memory>
#include <new>
#include <string>
#include <vector>

namespace NCore {
class MessageLog;
} // namespace NCore

namespace NReflection {

enum ObjectBitFieldEnum {
    OBJECT_SHARED = 0,
    OBJECT_TRANSACTIONABLE = 1,
    OBJECT_SERIALIZABLE = 2,
    OBJECT_NOTIFY_OWNER = 3,
    OBJECT_NOTIFY_OBSERVERS = 4,
    OBJECT_NOTIFYING = 5,
    OBJECT_MODIFIED = 6,
    OBJECT_USED = 7,
    OBJECT_ROOT = 8,
    OBJECT_HAS_TRANSACTIONS = 9,
    OBJECT_ACCEPT_NOTIFICATIONS = 10,
    OBJECT_COPYABLE = 11,
    OBJECT_VIEW = 12,
};

class MNotificationDisabler;

// Map from source objects to their copies, filled while an object tree is duplicated. It keeps every source
// it maps alive until the duplication ends: a getter may hand out an object made for the read (the object
// bits are), and once that object is freed a later copy could be given its address and then be taken for
// the source and replaced by the source's copy.
struct MDuplicateMap : std::map<const MObject*, std::shared_ptr<MObject>>
{
    std::vector<std::shared_ptr<const MObject>> sources;
};

class MObject : public IObject, public std::enable_shared_from_this<MObject>
{
public:
    using Shared = std::shared_ptr<MObject>;
    using Weak = std::weak_ptr<MObject>;

    static constexpr uint32_t DefaultBits = 0xC1E;

    struct Private
    {
        Private() = default;
        Private(const Private&) = default;
        Private& operator=(const Private&) = default;
        virtual ~Private();

        std::shared_ptr<MObjectDecorator> decorator;
        // Which containers hold an object is a fact about that object alone: a copy starts with none.
        struct HolderLinks
        {
            HolderLinks() = default;
            HolderLinks(const HolderLinks&) {}
            HolderLinks& operator=(const HolderLinks&) { return *this; }
            std::vector<std::weak_ptr<MObject>> links;
            // Set while links may hold any, read without the lock: most objects never have a holder,
            // and every change asks.
            std::atomic<bool> any{false};
        };
        // Observers, referees and holders. Most objects never have any, so they live in a block that the
        // first of them makes, and every record (an undo step's too) stays small.
        struct Links
        {
            std::vector<std::weak_ptr<MObject>> observers;
            std::shared_ptr<MWeakObjectVector> referees;
            HolderLinks holders;
        };
        // A copy takes the observers and the referee list, never the holders; an assignment keeps the
        // holders it has.
        class LinksSlot
        {
        public:
            LinksSlot() = default;
            LinksSlot(const LinksSlot& other) { assignFrom(other); }
            LinksSlot& operator=(const LinksSlot& other)
            {
                if (this != &other)
                    assignFrom(other);
                return *this;
            }
            ~LinksSlot() { delete m_links.load(std::memory_order_acquire); }

            Links* get() const { return m_links.load(std::memory_order_acquire); }
            Links& ensure() const
            {
                Links* links = get();
                if (!links) {
                    auto* fresh = new Links();
                    if (m_links.compare_exchange_strong(links, fresh, std::memory_order_acq_rel))
                        links = fresh;
                    else
                        delete fresh;
                }
                return *links;
            }

        private:
            void assignFrom(const LinksSlot& other)
            {
                const Links* source = other.get();
                if (!source || (source->observers.empty() && !source->referees)) {
                    if (Links* own = get()) {
                        own->observers.clear();
                        own->referees.reset();
                    }
                    return;
                }
                Links& own = ensure();
                own.observers = source->observers;
                own.referees = source->referees;
            }
            mutable std::atomic<Links*> m_links{nullptr};
        } links;
    };

    MObject() = default;
    // The base part of a copy of a derived class: a new object, as a default-made one.
    explicit MObject(MFreshBase) {}
    // A copy starts as a new object: no owner, no private record, and it does not accept notifications.
    // (The bases' copies take nothing: the interface has no state, and the shared-from-this link is never
    // copied.)
    MObject(const MObject& other)
        : IObject(other), std::enable_shared_from_this<MObject>(other), m_bits(0x81E)
    {
    }
    MObject& operator=(const MObject& other);
    ~MObject() override;

    static Shared Create();
    static std::shared_ptr<MType> Class();
    static Shared Cast(const Shared& object) { return object; }
    static MObject& Cast(MObject& object) { return object; }
    static MObject* Cast(MObject* const& object) { return object; }

    // Kind queries (IObject) answer false here; the bases that bring an interface answer true.

    virtual std::shared_ptr<MObjectDecorator> getDecorator();
    // The container part of a container, null for every other object. Asked on every recorded change,
    // where a cross cast to the container interface (a virtual base) would cost far more.
    virtual MContainer* containerPart() { return nullptr; }
    virtual bool initialize() { return true; }
    // Runs instead of initialize on an object made to become a duplicate of the source (of exactly its
    // class), whose copyable fields the duplicate takes over next: a class may leave out the defaults that
    // would be replaced at once, and must make everything else initialize makes. The default is
    // initialize.
    virtual bool initializeAsCopyOf(const MObject& source)
    {
        (void)source;
        return initialize();
    }
    // The creators' question: the object a duplicate of exactly that class is being made from, once, on
    // this thread; null when no duplicate is being made or it is of another class.
    static const MObject* takeCopySource(const std::type_info& made);
    // Whether a duplicate of the source takes the value the source holds under the field's name from it,
    // so that a copy's default there would be replaced: a copyable value of a field the copy being made
    // does not skip.
    static bool copyTakesField(const MObject& source, const std::string& name, const Shared& value);
    // For an initializer that serves a new object (no source) and a copy alike: whether it makes the field,
    // which a copy does only where it takes nothing from its source.
    template <class S, class C, class V>
    static bool makesField(const S* source, const char* name, std::shared_ptr<V> (C::*getter)() const)
    {
        return !source || !copyTakesField(*source, name, (source->*getter)());
    }
    virtual Shared duplicate_private(bool deep, MDuplicateMap& copies);
    // A new object of this one's type filed among the copies as this one's copy, for a caller that copies
    // the fields itself but for the skipped ones: those keep the defaults the copy's making gives them.
    Shared makePartialDuplicate(MDuplicateMap& copies, std::initializer_list<const char*> skipped);
    virtual Shared getRootOwner();
    virtual bool isRootOwner() const { return objectBitIsSet(OBJECT_ROOT); }
    virtual bool setIsRootOwner(bool flag);
    // The owner link may be read and written on several threads at once: workers that run one operation
    // without an owner each make a context that adopts it. Each call is one step under the link's lock.
    virtual Shared getOwner() const;
    virtual bool hasOwner(const MObject* object) const;
    virtual bool setOwner(const Shared& owner);
    virtual bool unsetOwner(const Shared& owner);
    // For code that has just made this object and stores it in the owner next (a reader): nothing holds
    // a new object yet, so it cannot lie above the owner, and the walk up the owner's chain with which
    // setOwner refuses cycles is left out. False when the object is not shared or has an owner.
    bool setOwnerOfNewObject(const Shared& owner);
    virtual std::shared_ptr<MType> getType() const;
    // The type record of a class of the member pattern without the reference getType hands out; null
    // for a class that answers getType by hand, whose type is then asked for.
    virtual const MType* typeRecord() const { return nullptr; }
    virtual std::string toString() const { return getStringId(); }
    virtual void dump(std::ostream& out);
    virtual void setDecorator(const std::shared_ptr<MObjectDecorator>& decorator);
    // Never makes one.
    bool hasDecorator() const;
    virtual Shared getDecoration(const std::string& key);
    virtual bool setDecoration(const std::string& key, const Shared& value);
    virtual Shared findDecoration(const std::string& key);
    virtual Shared duplicate(bool deep);
    virtual std::shared_ptr<NCommand::MCommandVector> getCommands() { return nullptr; }
    virtual bool resetToDefault() { return true; }

    std::string getStringId() const;
    void dump();

    // Object bits.
    bool objectBitIsSet(int bit) const { return m_bits.isSet(bit); }
    const NCore::BitField<ObjectBitFieldEnum>& getBitField() const { return m_bits; }
    void setBitField(const NCore::BitField<ObjectBitFieldEnum>& bits) { m_bits = bits; }
    void setBitField(uint32_t word) { m_bits.setWord(word); }
    bool setObjectBit(int bit) { return m_bits.set(bit); }
    bool clearObjectBit(int bit) { return m_bits.clear(bit); }
    bool setTransactionableObjectBit(int bit);
    bool clearTransactionableObjectBit(int bit);

    bool isShared() const { return objectBitIsSet(OBJECT_SHARED); }
    void setIsShared(bool on) { m_bits.assign(OBJECT_SHARED, on); }
    bool isTransactionable() const { return objectBitIsSet(OBJECT_TRANSACTIONABLE); }
    void setIsTransactionable(bool on) { m_bits.assign(OBJECT_TRANSACTIONABLE, on); }
    bool isSerializable() const { return objectBitIsSet(OBJECT_SERIALIZABLE); }
    void setIsSerializable(bool on) { m_bits.assign(OBJECT_SERIALIZABLE, on); }
    bool notifyOwner() const;
    void setNotifyOwner(bool on) { m_bits.assign(OBJECT_NOTIFY_OWNER, on); }
    bool notifyObservers() const;
    void setNotifyObservers(bool on) { m_bits.assign(OBJECT_NOTIFY_OBSERVERS, on); }
    bool notifyAll() const;
    void setNotifyAll(bool on)
    {
        setNotifyOwner(on);
        setNotifyObservers(on);
    }
    bool setTransNotifyOwner(bool on);
    bool setTransNotifyObservers(bool on);
    bool setTransNotifyAll(bool on);
    bool isNotifying() const { return objectBitIsSet(OBJECT_NOTIFYING); }
    void setIsNotifying(bool on) { m_bits.assign(OBJECT_NOTIFYING, on); }
    bool isUsed() const { return objectBitIsSet(OBJECT_USED); }
    void setIsUsed(bool on) { m_bits.assign(OBJECT_USED, on); }
    bool hasTransactions() const { return objectBitIsSet(OBJECT_HAS_TRANSACTIONS); }
    void setHasTransactions(bool on) { m_bits.assign(OBJECT_HAS_TRANSACTIONS, on); }
    bool acceptNotifications() const;
    void setAcceptNotifications(bool on) { m_bits.assign(OBJECT_ACCEPT_NOTIFICATIONS, on); }
    bool isCopyable() const { return objectBitIsSet(OBJECT_COPYABLE); }
    void setIsCopyable(bool on) { m_bits.assign(OBJECT_COPYABLE, on); }
    // A view is working state that lists objects living elsewhere for one reader (a run's task and
    // context, the operations that apply to a frame): what it is given keeps its owner (only what has none
    // becomes the view's, as with every container) and never notes it as a holder, also once a tree has
    // taken over what the view owned. Views are made and filled on workers while other workers walk up from
    // the same objects, and a holder's list is read by every such walk.
    bool isView() const { return objectBitIsSet(OBJECT_VIEW); }
    void setIsView(bool on) { m_bits.assign(OBJECT_VIEW, on); }

    // Referees: objects that refer to this one, held weakly, each once.
    void addReferee(const Shared& referee);
    void removeReferee(const Shared& referee);
    bool hasReferee(const Shared& referee) const;
    void removeReferees();
    bool hasReferees() const;
    uint64_t getRefereeCount() const;
    Shared getReferee(uint64_t index) const;
    std::shared_ptr<MWeakObjectVector> getReferees() const;
    void setReferees(const std::shared_ptr<MWeakObjectVector>& referees);
    std::shared_ptr<MObjectVector> findReferees(const std::shared_ptr<MType>& type) const;

    // Observers: objects told of changes, held weakly, in order of addition.
    void addObserver(const Shared& observer);
    void removeObserver(const Shared& observer);
    void removeObservers();
    Shared getObserver(uint64_t index) const;
    uint64_t getObserverCount() const;
    bool hasObservers() const;
    std::vector<std::weak_ptr<MObject>>& getObservers();
    void setObservers(const std::vector<std::weak_ptr<MObject>>& observers);

    // Holders: containers that hold this object besides its owner, held weakly in the order in which
    // they took it, so that the object can move on to one of them when its owner lets it go. A holder
    // that has died is dropped when met; whether one still holds the object is for its user to check.
    void addHolder(const Shared& holder);
    void removeHolder(const MObject* holder);
    std::vector<Shared> getHolders() const;
    bool hasHolders() const;
    // Whether the other object is this one or holds it at any height: whether it is met on the way up
    // from here through owners and holders. Storing an object in something that lies within it would make
    // a tree that holds itself, which no file can give back.
    bool isWithin(const MObject* other) const;

    std::shared_ptr<MNotificationDisabler> notificationDisabler();

    std::shared_ptr<MPackage> getPackage() const;
    // Null for an object whose type no package registered (getProduct: or whose package has no component),
    // which the log is told.
    std::shared_ptr<MComponent> getComponent(NCore::MessageLog* log = nullptr) const;
    std::shared_ptr<MProduct> getProduct(NCore::MessageLog* log = nullptr) const;

    bool hasPrivate() const { return m_private.load(std::memory_order_acquire) != nullptr; }

protected:
    // The object's observers, referees and holders, null while it has never had any.
    Private::Links* existingLinks() const;
    Private* existingPrivate() const { return m_private.load(std::memory_order_acquire); }
    virtual std::shared_ptr<MObjectDecorator> getDecorator(bool create);
    // Stores the decorator unless the object has one already, and answers the one it has then: two
    // threads that read an attribute of an object without decorator end up with one and the same.
    std::shared_ptr<MObjectDecorator> installDecorator(const std::shared_ptr<MObjectDecorator>& fresh);
    // The copy steps of the member family: every level has its own, called by name, never virtually.
    MObject& copyStruct(const MObject&) { return *this; }
    MObject& copyPrivate(const MObject&) { return *this; }
    virtual Private* getPrivate() const { return ensurePrivate<Private>(); }
    virtual void destroy() {}

    // Own plain members of a class are copied by its copyMembers; the base has none.
    void copyMembers(const MObject&) {}

    template <class P> P* ensurePrivate() const
    {
        Private* record = m_private.load(std::memory_order_acquire);
        if (!record) {
            // Several readers may race to make the record; the first one stored wins. The record goes into
            // the room reserved beside the object when there is one and it is free, else onto the heap.
            Private* fresh = nullptr;
            if (m_recordRoom && sizeof(P) <= m_recordRoomSize &&
                !m_recordRoomTaken.exchange(true, std::memory_order_acq_rel))
                fresh = new (m_recordRoom) P();
            else
                fresh = new P();
            if (m_private.compare_exchange_strong(record, fresh, std::memory_order_acq_rel))
                record = fresh;
            else
                dropRecord(fresh);
        }
        return static_cast<P*>(record);
    }
    // Room for the private record in the object's own allocation, reserved by the class's Create: making
    // an object then costs one allocation, not two. The record is still made on first use.
    void reserveRecordRoom(void* room, std::size_t size)
    {
        if (size > UINT16_MAX)
            return;
        m_recordRoom = room;
        m_recordRoomSize = static_cast<uint16_t>(size);
    }

    static Shared private_getOwner(MObject* const& object);
    static bool private_setOwner(MObject* const& object, const Shared& value);
    static Shared private_getReferees(MObject* const& object);
    static bool private_setReferees(MObject* const& object, const Shared& value);
    static Shared private_getBitField(MObject* const& object);
    static bool private_setBitField(MObject* const& object, const Shared& value);
    static Shared private_getDecorator(MObject* const& object);
    static bool private_setDecorator(MObject* const& object, const Shared& value);

    // Recorded object-bit change, for containers.
    bool changeTransactionableObjectBit(int bit, bool on);

private:
    friend class MContainer;
    // Ends a record: in the reserved room it is destroyed in place, a heap record is deleted.
    void dropRecord(Private* record) const;
    // Stores the owner when the object has no live owner; false when it has one.
    bool claimOwner(const Shared& owner);
    void storeOwner(const Shared& owner);

    mutable std::atomic<Private*> m_private{nullptr};
    void* m_recordRoom = nullptr;
    NCore::BitField<ObjectBitFieldEnum> m_bits{DefaultBits};
    // Beside the bits, so that the room costs the object one pointer.
    uint16_t m_recordRoomSize = 0;
    mutable std::atomic<bool> m_recordRoomTaken{false};
    // Held only for a copy or a store of m_owner; it fits beside the bits, so it costs the object nothing.
    mutable std::atomic<bool> m_ownerLinkBusy{false};
    std::weak_ptr<MObject> m_owner;
};

} // namespace NReflection
