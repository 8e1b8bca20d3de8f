#pragma once

#include "Reflection/MContainer.h"
#include "Reflection/MIndex.h"
#include "Reflection/MPointer.h"

#include <iterator>
#include <set>
#include <type_traits>

namespace NReflection {

// The order of set members: by the address of the object each pointer holds, so that one object is a
// member at most once. It also compares pointers with plain addresses, for look-ups by address text.
struct MSetCompare
{
    using is_transparent = void;

    static uintptr_t address(const MObject* object) { return MPointer::address(object); }

    template <class A, class B>
    bool operator()(const std::shared_ptr<A>& a, const std::shared_ptr<B>& b) const
    {
        return address(a.get()) < address(b.get());
    }
    template <class A> bool operator()(const std::shared_ptr<A>& a, uintptr_t b) const
    {
        return address(a.get()) < b;
    }
    template <class B> bool operator()(uintptr_t a, const std::shared_ptr<B>& b) const
    {
        return a < address(b.get());
    }
};

// A set of objects compared by identity: two distinct objects with equal values are two members. The
// position of a member is its rank in address order, which follows memory, not insertion, and may
// differ from one run to the next.
//
// Keys: a set has none of its own. Where a key is asked for it answers the member's address, as an
// MPointer or as its text ("0x..."), and a text or key object finds the member at that address.
// Transaction records name a member by that address text, so that undo and redo find it again whatever
// its class; item events name it by its own text (toString).
template <class T, class Compare = MSetCompare> class MSet : public MContainer, public ISet
{
    ZAVREK_UNREGISTERED_CLASS(MSet, MContainer)

public:
    using ValueShared = std::shared_ptr<T>;
    using Members = std::set<ValueShared, Compare>;

    bool isSet() const override { return true; }
    bool isContainer() const override { return true; }

    static uintptr_t addressOf(const MObject* object) { return MPointer::address(object); }
    static std::string addressText(const MObject* object) { return MPointer(addressOf(object)).getString(); }

    const Members& getMembers() const { return m_members; }

    // Adds an object of the member class. A member already present stays once: in a history adding it
    // again is no edit, elsewhere it is recorded and announced as set (with no old value). Null and
    // objects of another class are refused.
    bool insertValue(const MObject::Shared& object)
    {
        ValueShared member;
        if (!typedMember(object, member))
            return false;
        const std::string recordText = addressText(object.get());
        const std::string eventText = object->toString();
        if (m_members.count(member)) {
            if (isNoEdit(object.get(), object.get()))
                return true;
            if (isShared())
                beforeSetItem(recordText, object);
            private_onItemSet(eventText, nullptr, object);
            return true;
        }
        const uint64_t position = m_members.size();
        if (isShared())
            beforeInsertItem(position, recordText, object);
        m_members.insert(member);
        private_onItemInserted(position, eventText, object);
        return true;
    }
    bool hasValue(const MObject::Shared& object) override
    {
        return object && findAddress(addressOf(object.get())) != m_members.end();
    }
    bool removeValue(const MObject::Shared& object) override
    {
        if (!object || !std::dynamic_pointer_cast<T>(object))
            return false;
        auto it = findAddress(addressOf(object.get()));
        if (it == m_members.end())
            return false;
        return eraseMember(it);
    }

    // IContainer / ISet.
    std::shared_ptr<MType> getKeyType() override { return MIndex::Class(); }
    std::shared_ptr<MType> getValueType() override { return T::Class(); }
    using IContainer::getValueType;
    bool isWeakItem(uint64_t) override { return false; }
    bool isWeakItem(const std::string&) override { return false; }
    bool isWeakItem(const MObject&) override { return false; }
    bool holdsItem(const MObject* item) override
    {
        return item && findAddress(addressOf(item)) != m_members.end();
    }
    bool isInternalItem(uint64_t) override { return false; }
    using IContainer::isInternalItem;
    bool isCopyableItem(uint64_t position) override { return position < m_members.size(); }
    using IContainer::isCopyableItem;

    MObject::Shared get(uint64_t position) override
    {
        auto it = atRank(position);
        return it != m_members.end() ? MObject::Shared(*it) : nullptr;
    }
    MObject::Shared get(const std::string& key) override
    {
        auto it = findAddress(addressFromText(key));
        return it != m_members.end() ? MObject::Shared(*it) : nullptr;
    }
    MObject::Shared get(const MObject::Shared& key) override
    {
        auto it = findAddress(addressFromKey(key));
        return it != m_members.end() ? MObject::Shared(*it) : nullptr;
    }
    // Replaces the member at the rank: removes it, then adds the object (a null object leaves the set one
    // member shorter). An object of another class is refused before anything changes.
    bool set(uint64_t position, const MObject::Shared& object) override
    {
        auto it = atRank(position);
        if (it == m_members.end())
            return false;
        ValueShared member;
        if (object && !typedMember(object, member))
            return false;
        eraseMember(it);
        insertValue(object);
        return true;
    }
    // A set places an object by its address: the key and the position given are not used.
    bool set(const std::string&, const MObject::Shared& object) override { return insertValue(object); }
    bool set(const MObject::Shared&, const MObject::Shared& object) override { return insertValue(object); }
    bool insert(uint64_t, const std::string&, const MObject::Shared& object) override
    {
        return insertValue(object);
    }
    bool insert(uint64_t, const MObject::Shared&, const MObject::Shared& object) override
    {
        return insertValue(object);
    }
    bool add(const MObject::Shared& object) override { return insertValue(object); }
    uint64_t count() override { return m_members.size(); }
    bool remove(const std::string& key) override
    {
        auto it = findAddress(addressFromText(key));
        return it != m_members.end() && eraseMember(it);
    }
    bool remove(const MObject::Shared& key) override
    {
        auto it = findAddress(addressFromKey(key));
        return it != m_members.end() && eraseMember(it);
    }
    // On a shared set every removal is recorded (last rank first, so that undoing gives every member
    // back) and announced, with every member still in place; then the set is emptied.
    void clear() override
    {
        if (m_members.empty())
            return;
        if (isShared()) {
            const std::vector<ValueShared> members(m_members.begin(), m_members.end());
            for (auto it = members.rbegin(); it != members.rend(); ++it)
                beforeRemoveItem(addressText(it->get()));
            for (const auto& member : members)
                private_onItemRemoved(member->toString(), member, false);
            m_members.clear();
            for (const auto& member : members)
                releaseItem(member);
        }
        m_members.clear();
    }
    bool hasKey(const std::string& key) override
    {
        return findAddress(addressFromText(key)) != m_members.end();
    }
    bool hasKey(const MObject::Shared& key) override
    {
        return findAddress(addressFromKey(key)) != m_members.end();
    }
    MStringList_t strKeys() override
    {
        MStringList_t out;
        out.reserve(m_members.size());
        for (const auto& member : m_members)
            out.push_back(addressText(member.get()));
        return out;
    }
    bool index(const std::string& key, uint64_t& position) override
    {
        auto it = findAddress(addressFromText(key));
        if (it == m_members.end())
            return false;
        position = static_cast<uint64_t>(std::distance(m_members.begin(), it));
        return true;
    }
    MObject::Shared key(uint64_t position) override
    {
        auto it = atRank(position);
        return it != m_members.end() ? MPointer::Create(addressOf(it->get())) : nullptr;
    }
    MObjectList keys() override
    {
        MObjectList out;
        out.reserve(m_members.size());
        for (const auto& member : m_members)
            out.push_back(MPointer::Create(addressOf(member.get())));
        return out;
    }
    MObjectList values() override { return MObjectList(m_members.begin(), m_members.end()); }

protected:
    // A copy starts empty: members come only through the set's own insertions, each owned, recorded
    // and announced.
    void copyMembers(const MSet&) {}

    bool typedMember(const MObject::Shared& object, ValueShared& member)
    {
        if (!object)
            return false;
        member = std::dynamic_pointer_cast<T>(object);
        return member && accepts(object);
    }
    bool eraseMember(typename Members::iterator it)
    {
        ValueShared member = *it;
        if (isShared())
            beforeRemoveItem(addressText(member.get()));
        // The record may have run code that changed the set; erase by identity, not by the old iterator.
        m_members.erase(member);
        private_onItemRemoved(member->toString(), member);
        return true;
    }
    typename Members::iterator atRank(uint64_t position)
    {
        if (position >= m_members.size())
            return m_members.end();
        auto it = m_members.begin();
        std::advance(it, static_cast<std::ptrdiff_t>(position));
        return it;
    }
    // No member lives at the address 0, which is what a text or key object that is no address gives.
    typename Members::iterator findAddress(uintptr_t address)
    {
        if (address == 0)
            return m_members.end();
        if constexpr (std::is_same<Compare, MSetCompare>::value) {
            return m_members.find(address);
        } else {
            for (auto it = m_members.begin(); it != m_members.end(); ++it)
                if (addressOf(it->get()) == address)
                    return it;
            return m_members.end();
        }
    }
    static uintptr_t addressFromText(const std::string& text)
    {
        MPointer pointer;
        return pointer.setString(text) ? pointer.getValue() : 0;
    }
    static uintptr_t addressFromKey(const MObject::Shared& key)
    {
        auto pointer = std::dynamic_pointer_cast<MPointer>(key);
        return pointer ? pointer->getValue() : 0;
    }

    Members m_members;
};

} // namespace NReflection
