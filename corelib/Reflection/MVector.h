#pragma once

#include "Reflection/MContainer.h"
#include "Reflection/MIndex.h"
#include "Reflection/MString.h"

#include <algorithm>
#include <new>
#include <stdexcept>
#include <type_traits>

namespace NReflection {

template <class T> struct MStrongHold
{
    using Stored = std::shared_ptr<T>;
    static std::shared_ptr<T> read(const Stored& s) { return s; }
};
template <class T> struct MWeakHold
{
    using Stored = std::weak_ptr<T>;
    static std::shared_ptr<T> read(const Stored& s) { return s.lock(); }
};

// Positional container; the key text of an item is its decimal position.
//
// Growth: setting or inserting past the end pads with null items, each recorded and announced as an
// insertion. Positions that arrive as text or as key objects (file keys, paths, replayed records) lie
// within the vector or just past its end; "-1", "abc" or an enormous number is refused, never grown
// into. A numeric position may pad by at most MaxPadding null items, and the storage is reserved before
// anything is recorded, so a refused growth leaves the vector, the records and the owners untouched.
template <class T, template <class> class Hold = MStrongHold>
class MVector : public MContainer, public IVector
{
    ZAVREK_UNREGISTERED_CLASS(MVector, MContainer)

public:
    using ValueShared = std::shared_ptr<T>;
    using Stored = typename Hold<T>::Stored;
    static constexpr bool HoldsWeakly = std::is_same<Hold<T>, MWeakHold<T>>::value;
    static constexpr uint64_t MaxPadding = uint64_t(1) << 20;

    bool isVector() const override { return true; }
    bool isContainer() const override { return true; }

    // The stored reference as an object; a weak entry whose object is gone reads as null.
    virtual MObject::Shared getItemObject(const Stored& item) const { return Hold<T>::read(item); }
    virtual bool hasItems() const { return !m_items.empty(); }
    virtual bool hasValidItems() const
    {
        return std::any_of(m_items.begin(), m_items.end(),
                           [this](const Stored& s) { return getItemObject(s); });
    }

    // Typed access.
    ValueShared getItem(uint64_t position) const
    {
        return position < m_items.size() ? Hold<T>::read(m_items[position]) : nullptr;
    }
    std::vector<ValueShared> getItems() const
    {
        std::vector<ValueShared> out;
        out.reserve(m_items.size());
        for (const auto& s : m_items)
            out.push_back(Hold<T>::read(s));
        return out;
    }
    uint64_t getItemCount() const { return m_items.size(); }

    bool addItem(const ValueShared& item) { return insertAt(m_items.size(), item); }
    // Appends unless the vector already holds that very object.
    bool addUnique(const ValueShared& item) { return !containsItem(item) && addItem(item); }
    bool insertItem(uint64_t position, const ValueShared& item)
    {
        if (position > m_items.size()) {
            if (!reserveFor(position))
                return false;
            padTo(position);
        }
        return insertAt(position, item);
    }
    bool setItem(uint64_t position, const ValueShared& item)
    {
        if (position >= m_items.size()) {
            if (!reserveFor(position))
                return false;
            padTo(position + 1);
        }
        MObject::Shared old = Hold<T>::read(m_items[position]);
        if (isNoEdit(old.get(), item.get()))
            return true;
        const std::string text = MIndex::ToString(position);
        if (isShared())
            beforeSetItem(text, item);
        m_items[position] = Stored(item);
        private_onItemSet(text, old, item);
        return true;
    }
    bool removeItem(uint64_t position)
    {
        if (position >= m_items.size())
            return false;
        const std::string text = MIndex::ToString(position);
        ValueShared item = Hold<T>::read(m_items[position]);
        if (isShared())
            beforeRemoveItem(text);
        m_items.erase(m_items.begin() + static_cast<std::ptrdiff_t>(position));
        private_onItemRemoved(text, item);
        return true;
    }
    // Removes every entry holding that very object (null matches null and dead weak entries), each
    // recorded under the position it has when its own removal happens.
    bool removeItemValue(const MObject::Shared& item)
    {
        bool removed = false;
        for (uint64_t i = 0; i < m_items.size();) {
            if (Hold<T>::read(m_items[i]) != item) {
                ++i;
                continue;
            }
            const std::string text = MIndex::ToString(i);
            if (isShared())
                beforeRemoveItem(text);
            m_items.erase(m_items.begin() + static_cast<std::ptrdiff_t>(i));
            private_onItemRemoved(text, item);
            removed = true;
        }
        return removed;
    }
    // The removals are recorded last position first while every item is still in place, so that
    // undoing them, which replays in reverse, puts each item back at its own position. The
    // announcements then go front to back, also with every item in place, and the vector is emptied.
    void removeItems()
    {
        if (m_items.empty())
            return;
        if (isShared()) {
            for (uint64_t i = m_items.size(); i-- > 0;)
                beforeRemoveItem(MIndex::ToString(i));
            const auto items = getItems();
            for (uint64_t i = 0; i < items.size(); ++i)
                private_onItemRemoved(MIndex::ToString(i), items[i], false);
            m_items.clear();
            if (!HoldsWeakly)
                for (const auto& item : items)
                    releaseItem(item);
        }
        m_items.clear();
    }
    bool containsItem(const MObject::Shared& item) const
    {
        return std::any_of(m_items.begin(), m_items.end(),
                           [&](const Stored& s) { return Hold<T>::read(s) == item; });
    }
    bool holdsItem(const MObject* item) override
    {
        return !HoldsWeakly && item && std::any_of(m_items.begin(), m_items.end(), [&](const Stored& s) {
            return Hold<T>::read(s).get() == item;
        });
    }

    // IContainer / IVector.
    std::shared_ptr<MType> getKeyType() override { return MIndex::Class(); }
    std::shared_ptr<MType> getValueType() override { return T::Class(); }
    using IContainer::getValueType;
    bool isWeakItem(uint64_t) override { return HoldsWeakly; }
    bool isWeakItem(const std::string&) override { return HoldsWeakly; }
    bool isWeakItem(const MObject&) override { return HoldsWeakly; }
    bool isInternalItem(uint64_t) override { return false; }
    using IContainer::isInternalItem;
    bool isCopyableItem(uint64_t position) override { return position < m_items.size(); }
    using IContainer::isCopyableItem;

    MObject::Shared get(uint64_t position) override { return getItem(position); }
    MObject::Shared get(const std::string& key) override
    {
        uint64_t position = 0;
        return positionFromText(key, position) ? getItem(position) : nullptr;
    }
    MObject::Shared get(const MObject::Shared& key) override
    {
        uint64_t position = 0;
        return positionFromKey(key, position) ? getItem(position) : nullptr;
    }
    bool set(uint64_t position, const MObject::Shared& item) override
    {
        ValueShared typed;
        return typedItem(item, typed) && setItem(position, typed);
    }
    bool set(const std::string& key, const MObject::Shared& item) override
    {
        uint64_t position = 0;
        return positionFromText(key, position) && set(position, item);
    }
    bool set(const MObject::Shared& key, const MObject::Shared& item) override
    {
        uint64_t position = 0;
        return positionFromKey(key, position) && set(position, item);
    }
    // The keyed forms insert at the key's position; the position argument is not used.
    bool insert(uint64_t, const std::string& key, const MObject::Shared& item) override
    {
        uint64_t position = 0;
        return positionFromText(key, position) && insert(position, item);
    }
    bool insert(uint64_t, const MObject::Shared& key, const MObject::Shared& item) override
    {
        uint64_t position = 0;
        return positionFromKey(key, position) && insert(position, item);
    }
    bool insert(uint64_t position, const MObject::Shared& item) override
    {
        ValueShared typed;
        return typedItem(item, typed) && insertItem(position, typed);
    }
    bool add(const MObject::Shared& item) override
    {
        ValueShared typed;
        return typedItem(item, typed) && addItem(typed);
    }
    uint64_t count() override { return m_items.size(); }
    bool remove(const std::string& key) override
    {
        uint64_t position = 0;
        return positionFromText(key, position) && removeItem(position);
    }
    bool remove(const MObject::Shared& key) override
    {
        uint64_t position = 0;
        return positionFromKey(key, position) && removeItem(position);
    }
    bool remove(uint64_t position) override { return removeItem(position); }
    void clear() override { removeItems(); }
    bool hasKey(const std::string& key) override
    {
        uint64_t position = 0;
        return positionFromText(key, position) && position < m_items.size();
    }
    bool hasKey(const MObject::Shared& key) override
    {
        uint64_t position = 0;
        return positionFromKey(key, position) && position < m_items.size();
    }
    // An object of another class cannot be held, so it is never found and never removes anything.
    bool hasValue(const MObject::Shared& item) override { return isElement(item) && containsItem(item); }
    bool removeValue(const MObject::Shared& item) override
    {
        return isElement(item) && removeItemValue(item);
    }
    MStringList_t strKeys() override
    {
        MStringList_t out;
        out.reserve(m_items.size());
        for (uint64_t i = 0; i < m_items.size(); ++i)
            out.push_back(MIndex::ToString(i));
        return out;
    }
    bool index(const std::string& key, uint64_t& position) override
    {
        uint64_t p = 0;
        if (!positionFromText(key, p) || p >= m_items.size())
            return false;
        position = p;
        return true;
    }
    bool index(const MObject::Shared& item, uint64_t& position) override
    {
        if (!isElement(item))
            return false;
        for (uint64_t i = 0; i < m_items.size(); ++i)
            if (Hold<T>::read(m_items[i]) == item) {
                position = i;
                return true;
            }
        return false;
    }
    MObject::Shared key(uint64_t position) override
    {
        return position < m_items.size() ? MIndex::Create(position) : nullptr;
    }
    MObjectList keys() override
    {
        MObjectList out;
        out.reserve(m_items.size());
        for (uint64_t i = 0; i < m_items.size(); ++i)
            out.push_back(MIndex::Create(i));
        return out;
    }
    MObjectList values() override
    {
        MObjectList out;
        out.reserve(m_items.size());
        for (const auto& s : m_items)
            out.push_back(getItemObject(s));
        return out;
    }
    bool hasIndex(uint64_t position) override { return position < m_items.size(); }
    // Removal then insertion, both recorded and announced; the target counts in the shortened vector
    // and pads with null items when it lies beyond its end. In a history a move to the place the item has
    // is no edit.
    bool moveItem(uint64_t from, uint64_t to) override
    {
        if (from >= m_items.size())
            return false;
        if (to == from && reachesHistory())
            return true;
        // Checked before the removal, so that a target that cannot be reached loses no item.
        const uint64_t shortened = m_items.size() - 1;
        if (to > shortened && (to >= m_items.max_size() || to - shortened > MaxPadding))
            return false;
        ValueShared item = getItem(from);
        removeItem(from);
        return insertItem(to, item);
    }
    // Two replacements; a position beyond the end grows the vector. In a history an item swapped with
    // itself, or with the very object the other place holds, is no edit.
    bool swapItems(uint64_t a, uint64_t b) override
    {
        if (!canGrowTo(std::max(a, b)))
            return false;
        ValueShared atB = getItem(b);
        if (!setItem(b, getItem(a)))
            return false;
        return setItem(a, atB);
    }
    bool findIndex(const MObject::Shared& item, uint64_t& position) { return index(item, position); }
    bool move(uint64_t from, uint64_t to) { return moveItem(from, to); }
    bool swap(uint64_t first, uint64_t second) { return swapItems(first, second); }

    // Copies position by position, so that a gap before a copied item stays a null item; the text
    // forms would refuse to grow into it.
    bool duplicateItems(const MObject::Shared& copy, const MObject::Shared& source, bool deep,
                        MDuplicateMap& copies) override
    {
        auto* target = dynamic_cast<MVector*>(copy.get());
        if (!target || source.get() != this)
            return MContainer::duplicateItems(copy, source, deep, copies);
        const uint64_t n = m_items.size();
        if (n == 0)
            return false;
        for (uint64_t i = 0; i < n && i < m_items.size(); ++i) {
            MObject::Shared value = getItemObject(m_items[i]);
            if (!value || !isCopyableItem(i) || !value->isCopyable())
                continue;
            if (deep && !isWeakItem(i)) {
                auto known = copies.find(value.get());
                value = known != copies.end() ? known->second : value->duplicate_private(true, copies);
            }
            auto typed = std::dynamic_pointer_cast<T>(value);
            if (value && !typed)
                continue;
            target->setItem(i, typed);
        }
        return true;
    }

protected:
    void copyMembers(const MVector& other) { m_items = other.m_items; }

    // A position read from text is plain decimal and lies within the vector or just past its end.
    bool positionFromText(const std::string& text, uint64_t& position) const
    {
        if (text.empty() || text.size() > 20 || text[0] == '+' || text[0] == '-')
            return false;
        uint64_t p = 0;
        if (!MIndex::FromString(text, p) || p > m_items.size())
            return false;
        position = p;
        return true;
    }
    // A key object is an index within the vector or just past its end; any other object is no key.
    bool positionFromKey(const MObject::Shared& key, uint64_t& position) const
    {
        auto index = std::dynamic_pointer_cast<MIndex>(key);
        if (!index || index->getValue() > m_items.size())
            return false;
        position = index->getValue();
        return true;
    }
    bool isElement(const MObject::Shared& item) const { return !item || std::dynamic_pointer_cast<T>(item); }
    // Items of another class are refused; the value type is checked through the type registry too.
    bool typedItem(const MObject::Shared& item, ValueShared& typed)
    {
        typed = std::dynamic_pointer_cast<T>(item);
        if (item && !typed)
            return false;
        return accepts(item);
    }
    // Whether an item can be stored at the position, padding as needed.
    bool canGrowTo(uint64_t position) const
    {
        return position < m_items.size() ||
               (position < m_items.max_size() && position - m_items.size() <= MaxPadding);
    }
    // Makes room for an item at the position, before anything is recorded or changed.
    bool reserveFor(uint64_t position)
    {
        if (!canGrowTo(position))
            return false;
        try {
            m_items.reserve(static_cast<std::size_t>(position) + 1);
        } catch (const std::bad_alloc&) {
            return false;
        } catch (const std::length_error&) {
            return false;
        }
        return true;
    }
    void padTo(uint64_t size)
    {
        while (m_items.size() < size)
            insertAt(m_items.size(), nullptr);
    }
    bool insertAt(uint64_t position, const ValueShared& item)
    {
        const std::string text = MIndex::ToString(position);
        if (isShared())
            beforeInsertItem(position, text, item);
        m_items.insert(m_items.begin() + static_cast<std::ptrdiff_t>(position), Stored(item));
        private_onItemInserted(position, text, item);
        return true;
    }

    std::vector<Stored> m_items;
};

} // namespace NReflection
