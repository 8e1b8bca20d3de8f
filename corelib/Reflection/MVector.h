#pragma once

#include "Reflection/MContainer.h"
#include "Reflection/MIndex.h"
#include "Reflection/MString.h"

#include <algorithm>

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
template <class T, template <class> class Hold = MStrongHold> class MVector : public MContainer, public IVector
{
public:
    using ValueShared = std::shared_ptr<T>;
    using Stored = typename Hold<T>::Stored;

    struct Private : MContainer::Private
    {
    };

    MVector() = default;
    MVector(const MVector&) : MContainer() {}

    static std::shared_ptr<MType> Class() { return MContainer::Class(); }
    MObject::Private* getPrivate() const override { return ensurePrivate<Private>(); }
    bool isVector() const override { return true; }
    bool isContainer() const override { return true; }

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
    bool insertItem(uint64_t position, const ValueShared& item)
    {
        if (position > m_items.size())
            m_items.resize(position);
        return insertAt(position, item);
    }
    bool setItem(uint64_t position, const ValueShared& item)
    {
        const std::string text = MIndex::ToString(position);
        if (isShared())
            beforeSetItem(text, item);
        if (position >= m_items.size())
            m_items.resize(position + 1);
        MObject::Shared old = Hold<T>::read(m_items[position]);
        m_items[position] = item;
        private_onItemSet(text, old, item);
        return true;
    }
    bool removeItem(uint64_t position)
    {
        if (position >= m_items.size())
            return false;
        const std::string text = MIndex::ToString(position);
        if (isShared())
            beforeRemoveItem(text);
        ValueShared item = Hold<T>::read(m_items[position]);
        m_items.erase(m_items.begin() + static_cast<std::ptrdiff_t>(position));
        private_onItemRemoved(text, item);
        return true;
    }
    bool removeItemValue(const MObject::Shared& item)
    {
        bool removed = false;
        for (uint64_t i = m_items.size(); i-- > 0;)
            if (Hold<T>::read(m_items[i]) == item)
                removed = removeItem(i) || removed;
        return removed;
    }
    // Removals are recorded last position first, so that undoing them puts each item back in place.
    void removeItems()
    {
        while (!m_items.empty())
            removeItem(m_items.size() - 1);
    }
    bool containsItem(const MObject::Shared& item) const
    {
        return std::any_of(m_items.begin(), m_items.end(),
                           [&](const Stored& s) { return Hold<T>::read(s) == item; });
    }

    // IContainer / IVector.
    std::shared_ptr<MType> getKeyType() override { return MIndex::Class(); }
    std::shared_ptr<MType> getValueType() override { return T::Class(); }
    using IContainer::getValueType;
    bool isWeakItem(const std::string&) override { return std::is_same<Hold<T>, MWeakHold<T>>::value; }
    bool isWeakItem(const MObject&) override { return std::is_same<Hold<T>, MWeakHold<T>>::value; }
    using IContainer::isWeakItem;

    MObject::Shared get(uint64_t position) override { return getItem(position); }
    MObject::Shared get(const std::string& key) override
    {
        uint64_t position = 0;
        return positionFromText(key, position) ? getItem(position) : nullptr;
    }
    MObject::Shared get(const MObject::Shared& key) override { return key ? get(key->toString()) : nullptr; }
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
        return key && set(key->toString(), item);
    }
    bool insert(uint64_t position, const std::string&, const MObject::Shared& item) override
    {
        return insert(position, item);
    }
    bool insert(uint64_t position, const MObject::Shared&, const MObject::Shared& item) override
    {
        return insert(position, item);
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
    bool remove(const MObject::Shared& key) override { return key && remove(key->toString()); }
    bool remove(uint64_t position) override { return removeItem(position); }
    void clear() override { removeItems(); }
    bool hasKey(const std::string& key) override
    {
        uint64_t position = 0;
        return positionFromText(key, position) && position < m_items.size();
    }
    bool hasKey(const MObject::Shared& key) override { return key && hasKey(key->toString()); }
    bool hasValue(const MObject::Shared& item) override { return containsItem(item); }
    bool removeValue(const MObject::Shared& item) override
    {
        uint64_t position = 0;
        return index(item, position) && removeItem(position);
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
        for (uint64_t i = 0; i < m_items.size(); ++i)
            out.push_back(MIndex::Create(i));
        return out;
    }
    MObjectList values() override
    {
        MObjectList out;
        out.reserve(m_items.size());
        for (const auto& s : m_items)
            out.push_back(Hold<T>::read(s));
        return out;
    }
    bool hasIndex(uint64_t position) override { return position < m_items.size(); }
    bool moveItem(uint64_t from, uint64_t to) override
    {
        if (from >= m_items.size())
            return false;
        ValueShared item = getItem(from);
        removeItem(from);
        return insertItem(to, item);
    }
    bool swapItems(uint64_t a, uint64_t b) override
    {
        ValueShared itemA = getItem(a), itemB = getItem(b);
        if (!setItem(b, itemA))
            return false;
        return setItem(a, itemB);
    }

protected:
    MVector& copyStruct(const MVector& other)
    {
        MContainer::copyStruct(other);
        m_items = other.m_items;
        return *this;
    }

    // A position read from text is plain decimal and lies within the vector or just past its end;
    // "-1" or an enormous number is refused rather than grown into.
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
    bool typedItem(const MObject::Shared& item, ValueShared& typed)
    {
        typed = std::dynamic_pointer_cast<T>(item);
        if (item && !typed)
            return false;
        return accepts(item);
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
