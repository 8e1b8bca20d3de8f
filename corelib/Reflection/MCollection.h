#pragma once

#include "Reflection/MContainer.h"

#include <algorithm>
#include <map>
#include <type_traits>

namespace NReflection {

namespace detail {
// Stands in for a plain key value where that value would be mistaken for a position (integer keys).
template <class K> struct NoPlainKey
{
    NoPlainKey() = delete;
};
} // namespace detail

// Keyed collection: items in position order (the order of first insertion), each under one key of the
// scalar class K, with an ordered map from key to position for look-up. V is the item class.
//
// The key of a position is kept beside the items, so position-to-key look-ups cost no walk. Key texts
// (records, events, strKeys) are the key scalar's getString. A text that does not read as a key of K
// (no number for MInteger or MIndex keys, no identity for MUUID keys) is refused, never taken as the
// default key.
template <class K, class V> class MCollection : public MContainer, public ICollection
{
    ZAVREK_UNREGISTERED_CLASS(MCollection, MContainer)

public:
    using KeyShared = std::shared_ptr<K>;
    using ValueShared = std::shared_ptr<V>;
    using KeyValue = typename K::ValueType;
    // Plain key values are taken where they cannot be confused with a position: text keys, identities.
    using PlainKey = std::conditional_t<std::is_integral<KeyValue>::value, detail::NoPlainKey<K>, KeyValue>;

    bool isCollection() const override { return true; }
    bool isContainer() const override { return true; }

    // Changing operations; the virtual ones are the hooks of typed collections and trees.

    // Merges another collection: keys present in both keep their positions here and take the other's
    // items, the other keys are appended in the other's order.
    virtual bool setCollectionItems(const std::shared_ptr<MCollection>& other)
    {
        if (!other || other->m_items.empty())
            return false;
        for (uint64_t i = 0; i < other->m_items.size(); ++i)
            setItem(K(other->m_keys[i]), other->m_items[i]);
        return true;
    }
    // Replaces the item at a position; the collection never grows through this.
    virtual bool setItem(uint64_t position, const ValueShared& item)
    {
        if (position >= m_items.size())
            return false;
        replaceAt(position, item);
        return true;
    }
    // Replaces the item of a present key in place, or appends the key and the item.
    virtual bool setItem(const K& key, const ValueShared& item)
    {
        const KeyValue& value = key.getValue();
        auto it = m_positions.find(value);
        if (it != m_positions.end())
            replaceAt(it->second, item);
        else
            appendItem(value, item);
        return true;
    }
    // Inserts a new key at the position (appends when the position is at or past the end).
    virtual bool insertItem(uint64_t position, const K& key, const ValueShared& item)
    {
        const KeyValue& value = key.getValue();
        if (m_positions.count(value))
            return false;
        if (position >= m_items.size()) {
            appendItem(value, item);
            return true;
        }
        const std::string text = keyText(value);
        if (isShared())
            beforeInsertItem(position, text, item);
        m_keys.insert(m_keys.begin() + static_cast<std::ptrdiff_t>(position), value);
        m_items.insert(m_items.begin() + static_cast<std::ptrdiff_t>(position), item);
        renumberFrom(position);
        private_onItemInserted(position, text, item);
        return true;
    }
    // Removes the item of the old key and stores it under the new key: appended when the new key is
    // absent (so re-keying to the same key moves the item to the end), replacing the item there when
    // it is present. In a history the last item re-keyed to its own key is no edit.
    virtual bool moveItem(const K& oldKey, const K& newKey)
    {
        auto it = m_positions.find(oldKey.getValue());
        if (it == m_positions.end())
            return false;
        if (oldKey.getValue() == newKey.getValue() && it->second + 1 == m_items.size() && reachesHistory())
            return true;
        ValueShared item = m_items[it->second];
        removeAt(it->second);
        setItem(newKey, item);
        return true;
    }

    bool setItem(const PlainKey& key, const ValueShared& item) { return setItem(K(key), item); }
    bool insertItem(uint64_t position, const PlainKey& key, const ValueShared& item)
    {
        return insertItem(position, K(key), item);
    }
    bool moveItem(const PlainKey& oldKey, const PlainKey& newKey) { return moveItem(K(oldKey), K(newKey)); }

    bool removeItem(const K& key) { return removeByValue(key.getValue()); }
    bool removeItem(const PlainKey& key) { return removeByValue(key); }
    bool removeItem(uint64_t position) { return position < m_items.size() && removeAt(position); }
    // Removes the first position holding that very object (null matches a stored null).
    bool removeItemValue(const MObject::Shared& item)
    {
        for (uint64_t i = 0; i < m_items.size(); ++i)
            if (m_items[i] == item)
                return removeAt(i);
        return false;
    }
    // The removals are recorded last position first while every item is in place, so that undoing
    // them, which replays in reverse and inserts at each recorded position, gives back the original
    // order. The announcements follow in key order, still with every item in place; then the
    // collection is emptied.
    void removeItems()
    {
        if (m_items.empty())
            return;
        if (isShared()) {
            for (uint64_t i = m_items.size(); i-- > 0;)
                beforeRemoveItem(keyText(m_keys[i]));
            const auto keys = m_keys;
            const auto items = m_items;
            std::map<KeyValue, uint64_t> order = m_positions;
            for (const auto& entry : order)
                if (entry.second < items.size())
                    private_onItemRemoved(keyText(entry.first), items[entry.second], false);
            m_keys.clear();
            m_items.clear();
            m_positions.clear();
            for (const auto& item : items)
                releaseItem(item);
        }
        m_keys.clear();
        m_items.clear();
        m_positions.clear();
    }

    // Reading.
    uint64_t getItemCount() const { return m_items.size(); }
    bool hasItemIndex(uint64_t position) const { return position < m_items.size(); }
    bool hasItemKey(const K& key) const { return m_positions.count(key.getValue()) != 0; }
    bool hasItemKey(const PlainKey& key) const { return m_positions.count(key) != 0; }
    bool hasItemValue(const MObject::Shared& item) const
    {
        return std::any_of(m_items.begin(), m_items.end(), [&](const ValueShared& v) { return v == item; });
    }
    ValueShared getItem(uint64_t position) const
    {
        return position < m_items.size() ? m_items[position] : nullptr;
    }
    ValueShared getItem(const K& key) const { return itemByValue(key.getValue()); }
    // The stored reference itself, null when absent: look-ups on hot paths copy no reference.
    const ValueShared* findItemSlot(const KeyValue& key) const
    {
        auto it = m_positions.find(key);
        return it != m_positions.end() ? &m_items[it->second] : nullptr;
    }
    const KeyValue* keySlot(uint64_t position) const
    {
        return position < m_keys.size() ? &m_keys[position] : nullptr;
    }
    const ValueShared* itemSlot(uint64_t position) const
    {
        return position < m_items.size() ? &m_items[position] : nullptr;
    }
    ValueShared getItem(const PlainKey& key) const { return itemByValue(key); }
    bool findIndex(const K& key, uint64_t& position) const { return indexByValue(key.getValue(), position); }
    bool findIndex(const PlainKey& key, uint64_t& position) const { return indexByValue(key, position); }
    bool findKey(uint64_t position, K& key) const
    {
        if (position >= m_keys.size())
            return false;
        key.setValue(m_keys[position]);
        return true;
    }
    bool findKey(uint64_t position, KeyValue& key) const
    {
        if (position >= m_keys.size())
            return false;
        key = m_keys[position];
        return true;
    }
    // Keys are handed out as fresh copies, so that no caller can change a key behind the map's back.
    KeyShared getKey(uint64_t position) const
    {
        return position < m_keys.size() ? K::Create(m_keys[position]) : K::Create();
    }
    std::vector<KeyShared> getKeys() const
    {
        std::vector<KeyShared> out;
        out.reserve(m_keys.size());
        for (const auto& k : m_keys)
            out.push_back(K::Create(k));
        return out;
    }
    std::vector<ValueShared> getValues() const { return m_items; }
    MIndexList getIndexes() const
    {
        MIndexList out(m_items.size());
        for (uint64_t i = 0; i < out.size(); ++i)
            out[i] = i;
        return out;
    }
    // First and last in key order, not in position order.
    KeyShared getFirstKey() const
    {
        return m_positions.empty() ? K::Create() : K::Create(m_positions.begin()->first);
    }
    KeyShared getLastKey() const
    {
        return m_positions.empty() ? K::Create() : K::Create(m_positions.rbegin()->first);
    }
    ValueShared getFirstItem() const
    {
        return m_positions.empty() ? nullptr : m_items[m_positions.begin()->second];
    }
    ValueShared getLastItem() const
    {
        return m_positions.empty() ? nullptr : m_items[m_positions.rbegin()->second];
    }
    std::vector<KeyShared> getSortedKeys() const
    {
        std::vector<KeyShared> out;
        out.reserve(m_positions.size());
        for (const auto& entry : m_positions)
            out.push_back(K::Create(entry.first));
        return out;
    }
    MObjectList sortedKeys() const
    {
        MObjectList out;
        out.reserve(m_positions.size());
        for (const auto& entry : m_positions)
            out.push_back(K::Create(entry.first));
        return out;
    }
    MStringList_t strSortedKeys() const
    {
        MStringList_t out;
        out.reserve(m_positions.size());
        for (const auto& entry : m_positions)
            out.push_back(keyText(entry.first));
        return out;
    }
    bool getSortedKeyOrder(const K& key, uint64_t& rank) const { return rankByValue(key.getValue(), rank); }
    bool getSortedKeyOrder(const PlainKey& key, uint64_t& rank) const { return rankByValue(key, rank); }
    bool sortedKeyOrder(const MObject::Shared& key, uint64_t& rank) const
    {
        auto typed = std::dynamic_pointer_cast<K>(key);
        return typed && rankByValue(typed->getValue(), rank);
    }
    bool strSortedKeyOrder(const std::string& text, uint64_t& rank) const
    {
        KeyValue value;
        return keyFromText(text, value) && rankByValue(value, rank);
    }

    // IContainer / ICollection. A key object of another class than K is no key; an item of another
    // class than V is refused.
    std::shared_ptr<MType> getKeyType() override { return K::Class(); }
    std::shared_ptr<MType> getValueType() override { return V::Class(); }
    using IContainer::getValueType;
    bool isWeakItem(uint64_t) override { return false; }
    bool isWeakItem(const std::string&) override { return false; }
    bool isWeakItem(const MObject&) override { return false; }
    bool holdsItem(const MObject* item) override
    {
        return item && std::any_of(m_items.begin(), m_items.end(),
                                   [&](const ValueShared& value) { return value.get() == item; });
    }
    bool isInternalItem(uint64_t) override { return false; }
    using IContainer::isInternalItem;
    bool isCopyableItem(uint64_t position) override { return position < m_items.size(); }
    using IContainer::isCopyableItem;

    // The key-object forms of ICollection stay visible beside the forms written here.
    using ICollection::get;
    using ICollection::hasKey;
    using ICollection::remove;
    using ICollection::set;
    MObject::Shared get(uint64_t position) override { return getItem(position); }
    MObject::Shared get(const std::string& key) override
    {
        KeyValue value;
        return keyFromText(key, value) ? itemByValue(value) : nullptr;
    }
    MObject::Shared get(const MObject::Shared& key) override
    {
        auto typed = std::dynamic_pointer_cast<K>(key);
        return typed ? itemByValue(typed->getValue()) : nullptr;
    }
    bool set(uint64_t position, const MObject::Shared& item) override
    {
        ValueShared typed;
        return typedItem(item, typed) && setItem(position, typed);
    }
    bool set(const std::string& key, const MObject::Shared& item) override
    {
        KeyValue value;
        ValueShared typed;
        return keyFromText(key, value) && typedItem(item, typed) && setItem(K(value), typed);
    }
    bool set(const MObject::Shared& key, const MObject::Shared& item) override
    {
        auto typedKey = std::dynamic_pointer_cast<K>(key);
        ValueShared typed;
        return typedKey && typedItem(item, typed) && setItem(K(typedKey->getValue()), typed);
    }
    bool insert(uint64_t position, const std::string& key, const MObject::Shared& item) override
    {
        KeyValue value;
        ValueShared typed;
        return keyFromText(key, value) && typedItem(item, typed) && insertItem(position, K(value), typed);
    }
    bool insert(uint64_t position, const MObject::Shared& key, const MObject::Shared& item) override
    {
        auto typedKey = std::dynamic_pointer_cast<K>(key);
        ValueShared typed;
        return typedKey && typedItem(item, typed) && insertItem(position, K(typedKey->getValue()), typed);
    }
    uint64_t count() override { return m_items.size(); }
    bool remove(const std::string& key) override
    {
        KeyValue value;
        return keyFromText(key, value) && removeByValue(value);
    }
    bool remove(const MObject::Shared& key) override
    {
        auto typed = std::dynamic_pointer_cast<K>(key);
        return typed && removeByValue(typed->getValue());
    }
    bool remove(uint64_t position) override { return removeItem(position); }
    void clear() override { removeItems(); }
    bool hasKey(const std::string& key) override
    {
        KeyValue value;
        return keyFromText(key, value) && m_positions.count(value) != 0;
    }
    bool hasKey(const MObject::Shared& key) override
    {
        auto typed = std::dynamic_pointer_cast<K>(key);
        return typed && m_positions.count(typed->getValue()) != 0;
    }
    // An object of another class than V cannot be held: it is never found and removes nothing.
    bool hasValue(const MObject::Shared& item) override { return isElement(item) && hasItemValue(item); }
    bool removeValue(const MObject::Shared& item) override
    {
        return isElement(item) && removeItemValue(item);
    }
    MStringList_t strKeys() override
    {
        MStringList_t out;
        out.reserve(m_keys.size());
        for (const auto& k : m_keys)
            out.push_back(keyText(k));
        return out;
    }
    bool index(const std::string& key, uint64_t& position) override
    {
        KeyValue value;
        return keyFromText(key, value) && indexByValue(value, position);
    }
    MObject::Shared key(uint64_t position) override
    {
        return position < m_keys.size() ? K::Create(m_keys[position]) : nullptr;
    }
    MObjectList keys() override
    {
        MObjectList out;
        out.reserve(m_keys.size());
        for (const auto& k : m_keys)
            out.push_back(K::Create(k));
        return out;
    }
    MObjectList values() override { return MObjectList(m_items.begin(), m_items.end()); }
    MIndexList indexes() override { return getIndexes(); }
    bool hasIndex(uint64_t position) override { return position < m_items.size(); }

    static std::string keyText(const KeyValue& value) { return K(value).getString(); }
    static bool keyFromText(const std::string& text, KeyValue& value)
    {
        K key;
        if (!key.setString(text))
            return false;
        value = key.getValue();
        return true;
    }

protected:
    void copyMembers(const MCollection& other)
    {
        m_keys = other.m_keys;
        m_items = other.m_items;
        m_positions = other.m_positions;
    }

    bool isElement(const MObject::Shared& item) const { return !item || std::dynamic_pointer_cast<V>(item); }
    // Items of another class are refused; the value type is checked through the type registry too.
    bool typedItem(const MObject::Shared& item, ValueShared& typed)
    {
        typed = std::dynamic_pointer_cast<V>(item);
        if (item && !typed)
            return false;
        return accepts(item);
    }

    ValueShared itemByValue(const KeyValue& key) const
    {
        auto it = m_positions.find(key);
        return it != m_positions.end() ? m_items[it->second] : nullptr;
    }
    bool indexByValue(const KeyValue& key, uint64_t& position) const
    {
        auto it = m_positions.find(key);
        if (it == m_positions.end())
            return false;
        position = it->second;
        return true;
    }
    bool rankByValue(const KeyValue& key, uint64_t& rank) const
    {
        auto it = m_positions.find(key);
        if (it == m_positions.end())
            return false;
        rank = static_cast<uint64_t>(std::distance(m_positions.begin(), it));
        return true;
    }
    bool removeByValue(const KeyValue& key)
    {
        auto it = m_positions.find(key);
        return it != m_positions.end() && removeAt(it->second);
    }

    void appendItem(const KeyValue& key, const ValueShared& item)
    {
        const std::string text = keyText(key);
        const uint64_t position = m_items.size();
        if (isShared())
            beforeInsertItem(position, text, item);
        m_keys.push_back(key);
        m_items.push_back(item);
        m_positions.emplace(key, position);
        private_onItemInserted(position, text, item);
    }
    void replaceAt(uint64_t position, const ValueShared& item)
    {
        MObject::Shared old = m_items[position];
        if (isNoEdit(old.get(), item.get()))
            return;
        const std::string text = keyText(m_keys[position]);
        if (isShared())
            beforeSetItem(text, item);
        m_items[position] = item;
        private_onItemSet(text, old, item);
    }
    bool removeAt(uint64_t position)
    {
        const KeyValue key = m_keys[position];
        const std::string text = keyText(key);
        ValueShared item = m_items[position];
        if (isShared())
            beforeRemoveItem(text);
        m_positions.erase(key);
        m_keys.erase(m_keys.begin() + static_cast<std::ptrdiff_t>(position));
        m_items.erase(m_items.begin() + static_cast<std::ptrdiff_t>(position));
        renumberFrom(position);
        private_onItemRemoved(text, item);
        return true;
    }
    void renumberFrom(uint64_t position)
    {
        for (uint64_t i = position; i < m_keys.size(); ++i)
            m_positions[m_keys[i]] = i;
    }

    std::vector<KeyValue> m_keys;
    std::vector<ValueShared> m_items;
    std::map<KeyValue, uint64_t> m_positions;
};

// Registers a concrete collection, vector or set class under the parent type "MContainer".
#define ZAVREK_DEFINE_CONTAINER_CLASS(Cls) ZAVREK_DEFINE_CLASS(Cls, "MContainer", ZAVREK_NO_FIELDS)

} // namespace NReflection
