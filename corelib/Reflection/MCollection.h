#pragma once

#include "Reflection/MContainer.h"

#include <algorithm>
#include <map>

namespace NReflection {

// Keyed collection: items in position order (the order of first insertion) with an ordered key map for
// look-up. K is a scalar key class (MString, MIndex), V the item class.
template <class K, class V> class MCollection : public MContainer, public ICollection
{
public:
    using KeyShared = std::shared_ptr<K>;
    using ValueShared = std::shared_ptr<V>;
    using KeyValue = typename K::ValueType;

    struct Private : MContainer::Private
    {
    };

    MCollection() = default;
    MCollection(const MCollection&) : MContainer() {}

    static std::shared_ptr<MType> Class() { return MContainer::Class(); }
    MObject::Private* getPrivate() const override { return ensurePrivate<Private>(); }

    bool isCollection() const override { return true; }
    bool isContainer() const override { return true; }

    // Keyed access.
    bool setItem(const KeyShared& key, const ValueShared& item)
    {
        if (!key)
            return false;
        return setByValue(key->getValue(), item);
    }
    bool setItem(const KeyValue& key, const ValueShared& item) { return setByValue(key, item); }
    bool setItem(uint64_t position, const ValueShared& item)
    {
        if (position >= m_items.size())
            return false;
        replaceAt(position, item);
        return true;
    }
    bool insertItem(uint64_t position, const KeyShared& key, const ValueShared& item)
    {
        if (!key || m_positions.count(key->getValue()))
            return false;
        if (position >= m_items.size())
            return setByValue(key->getValue(), item);
        const std::string text = key->getString();
        if (isShared())
            beforeInsertItem(position, text, item);
        m_keys.insert(m_keys.begin() + static_cast<std::ptrdiff_t>(position), K::Create(key->getValue()));
        m_items.insert(m_items.begin() + static_cast<std::ptrdiff_t>(position), item);
        renumberFrom(position);
        private_onItemInserted(position, text, item);
        return true;
    }
    bool removeItem(const KeyValue& key)
    {
        auto it = m_positions.find(key);
        return it != m_positions.end() && removeAt(it->second);
    }
    bool removeItem(const KeyShared& key) { return key && removeItem(key->getValue()); }
    bool removeItem(uint64_t position) { return position < m_items.size() && removeAt(position); }
    bool removeItemValue(const MObject::Shared& item)
    {
        for (uint64_t i = 0; i < m_items.size(); ++i)
            if (m_items[i] == item)
                return removeAt(i);
        return false;
    }
    // Every removal is recorded before any item is taken out, last position first, so that undoing
    // them puts each item back at its place.
    void removeItems()
    {
        if (isShared())
            for (uint64_t i = m_items.size(); i-- > 0;)
                beforeRemoveItem(m_keys[i]->getString());
        auto keys = m_keys;
        auto items = m_items;
        m_keys.clear();
        m_items.clear();
        m_positions.clear();
        for (uint64_t i = items.size(); i-- > 0;)
            private_onItemRemoved(keys[i]->getString(), items[i]);
    }
    bool moveItem(const KeyValue& oldKey, const KeyValue& newKey)
    {
        auto it = m_positions.find(oldKey);
        if (it == m_positions.end())
            return false;
        ValueShared item = m_items[it->second];
        removeAt(it->second);
        return setByValue(newKey, item);
    }

    ValueShared getItem(uint64_t position) const { return position < m_items.size() ? m_items[position] : nullptr; }
    ValueShared getItem(const KeyValue& key) const
    {
        auto it = m_positions.find(key);
        return it != m_positions.end() ? m_items[it->second] : nullptr;
    }
    ValueShared getItem(const KeyShared& key) const { return key ? getItem(key->getValue()) : nullptr; }
    KeyShared getKey(uint64_t position) const
    {
        return position < m_keys.size() ? m_keys[position] : K::Create();
    }
    bool findIndex(const KeyValue& key, uint64_t& position) const
    {
        auto it = m_positions.find(key);
        if (it == m_positions.end())
            return false;
        position = it->second;
        return true;
    }
    bool findKey(uint64_t position, KeyValue& key) const
    {
        if (position >= m_keys.size())
            return false;
        key = m_keys[position]->getValue();
        return true;
    }
    bool hasItemKey(const KeyValue& key) const { return m_positions.count(key) != 0; }
    bool hasItemIndex(uint64_t position) const { return position < m_items.size(); }
    bool hasItemValue(const MObject::Shared& item) const
    {
        return std::any_of(m_items.begin(), m_items.end(), [&](const ValueShared& v) { return v == item; });
    }
    uint64_t getItemCount() const { return m_items.size(); }

    KeyShared getFirstKey() const
    {
        return m_positions.empty() ? K::Create() : m_keys[m_positions.begin()->second];
    }
    KeyShared getLastKey() const { return m_positions.empty() ? K::Create() : m_keys[m_positions.rbegin()->second]; }
    ValueShared getFirstItem() const { return m_positions.empty() ? nullptr : m_items[m_positions.begin()->second]; }
    ValueShared getLastItem() const { return m_positions.empty() ? nullptr : m_items[m_positions.rbegin()->second]; }

    std::vector<KeyShared> getKeys() const { return m_keys; }
    std::vector<ValueShared> getValues() const { return m_items; }
    MIndexList getIndexes() const
    {
        MIndexList out(m_items.size());
        for (uint64_t i = 0; i < out.size(); ++i)
            out[i] = i;
        return out;
    }
    std::vector<KeyShared> getSortedKeys() const
    {
        std::vector<KeyShared> out;
        out.reserve(m_positions.size());
        for (const auto& entry : m_positions)
            out.push_back(m_keys[entry.second]);
        return out;
    }
    bool getSortedKeyOrder(const KeyValue& key, uint64_t& rank) const
    {
        auto it = m_positions.find(key);
        if (it == m_positions.end())
            return false;
        rank = static_cast<uint64_t>(std::distance(m_positions.begin(), it));
        return true;
    }
    bool setCollectionItems(const std::shared_ptr<MCollection>& other)
    {
        if (!other || other->m_items.empty())
            return false;
        for (uint64_t i = 0; i < other->m_items.size(); ++i)
            setByValue(other->m_keys[i]->getValue(), other->m_items[i]);
        return true;
    }

    // IContainer / ICollection.
    std::shared_ptr<MType> getKeyType() override { return K::Class(); }
    std::shared_ptr<MType> getValueType() override { return V::Class(); }
    using IContainer::getValueType;
    bool isWeakItem(const std::string&) override { return false; }
    bool isWeakItem(const MObject&) override { return false; }
    using IContainer::isWeakItem;

    MObject::Shared get(uint64_t position) override { return getItem(position); }
    MObject::Shared get(const std::string& key) override
    {
        KeyValue value;
        return keyFromText(key, value) ? getItem(value) : nullptr;
    }
    MObject::Shared get(const MObject::Shared& key) override
    {
        auto typed = std::dynamic_pointer_cast<K>(key);
        return typed ? getItem(typed->getValue()) : nullptr;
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
        return keyFromText(key, value) && typedItem(item, typed) && setByValue(value, typed);
    }
    bool set(const MObject::Shared& key, const MObject::Shared& item) override
    {
        auto typedKey = std::dynamic_pointer_cast<K>(key);
        ValueShared typed;
        return typedKey && typedItem(item, typed) && setByValue(typedKey->getValue(), typed);
    }
    bool insert(uint64_t position, const std::string& key, const MObject::Shared& item) override
    {
        KeyValue value;
        ValueShared typed;
        return keyFromText(key, value) && typedItem(item, typed) && insertItem(position, K::Create(value), typed);
    }
    bool insert(uint64_t position, const MObject::Shared& key, const MObject::Shared& item) override
    {
        auto typedKey = std::dynamic_pointer_cast<K>(key);
        ValueShared typed;
        return typedKey && typedItem(item, typed) && insertItem(position, typedKey, typed);
    }
    uint64_t count() override { return m_items.size(); }
    bool remove(const std::string& key) override
    {
        KeyValue value;
        return keyFromText(key, value) && removeItem(value);
    }
    bool remove(const MObject::Shared& key) override
    {
        auto typed = std::dynamic_pointer_cast<K>(key);
        return typed && removeItem(typed->getValue());
    }
    bool remove(uint64_t position) override { return removeItem(position); }
    void clear() override { removeItems(); }
    bool hasKey(const std::string& key) override
    {
        KeyValue value;
        return keyFromText(key, value) && hasItemKey(value);
    }
    bool hasKey(const MObject::Shared& key) override
    {
        auto typed = std::dynamic_pointer_cast<K>(key);
        return typed && hasItemKey(typed->getValue());
    }
    bool hasValue(const MObject::Shared& item) override { return hasItemValue(item); }
    bool removeValue(const MObject::Shared& item) override { return removeItemValue(item); }
    MStringList_t strKeys() override
    {
        MStringList_t out;
        out.reserve(m_keys.size());
        for (const auto& k : m_keys)
            out.push_back(k->getString());
        return out;
    }
    MStringList_t strSortedKeys() const
    {
        MStringList_t out;
        for (const auto& entry : m_positions)
            out.push_back(m_keys[entry.second]->getString());
        return out;
    }
    bool index(const std::string& key, uint64_t& position) override
    {
        KeyValue value;
        return keyFromText(key, value) && findIndex(value, position);
    }
    MObject::Shared key(uint64_t position) override
    {
        return position < m_keys.size() ? K::Create(m_keys[position]->getValue()) : nullptr;
    }
    MObjectList keys() override
    {
        MObjectList out;
        for (const auto& k : m_keys)
            out.push_back(K::Create(k->getValue()));
        return out;
    }
    MObjectList values() override { return MObjectList(m_items.begin(), m_items.end()); }
    MIndexList indexes() override { return getIndexes(); }
    bool hasIndex(uint64_t position) override { return position < m_items.size(); }

protected:
    MCollection& copyStruct(const MCollection& other)
    {
        MContainer::copyStruct(other);
        m_keys = other.m_keys;
        m_items = other.m_items;
        m_positions = other.m_positions;
        return *this;
    }

    // A key text that does not parse is refused, never read as some default key.
    static bool keyFromText(const std::string& text, KeyValue& value)
    {
        auto key = K::Create();
        if (!key->setString(text))
            return false;
        value = key->getValue();
        return true;
    }
    // Items of another class are refused; the value type is checked through the type registry too.
    bool typedItem(const MObject::Shared& item, ValueShared& typed)
    {
        typed = std::dynamic_pointer_cast<V>(item);
        if (item && !typed)
            return false;
        return accepts(item);
    }

    bool setByValue(const KeyValue& keyValue, const ValueShared& item)
    {
        auto it = m_positions.find(keyValue);
        if (it != m_positions.end()) {
            replaceAt(it->second, item);
            return true;
        }
        auto key = K::Create(keyValue);
        const std::string text = key->getString();
        const uint64_t position = m_items.size();
        if (isShared())
            beforeInsertItem(position, text, item);
        m_keys.push_back(key);
        m_items.push_back(item);
        m_positions.emplace(keyValue, position);
        private_onItemInserted(position, text, item);
        return true;
    }
    void replaceAt(uint64_t position, const ValueShared& item)
    {
        const std::string text = m_keys[position]->getString();
        if (isShared())
            beforeSetItem(text, item);
        MObject::Shared old = m_items[position];
        m_items[position] = item;
        private_onItemSet(text, old, item);
    }
    bool removeAt(uint64_t position)
    {
        const std::string text = m_keys[position]->getString();
        if (isShared())
            beforeRemoveItem(text);
        ValueShared item = m_items[position];
        m_positions.erase(m_keys[position]->getValue());
        m_keys.erase(m_keys.begin() + static_cast<std::ptrdiff_t>(position));
        m_items.erase(m_items.begin() + static_cast<std::ptrdiff_t>(position));
        renumberFrom(position);
        private_onItemRemoved(text, item);
        return true;
    }
    void renumberFrom(uint64_t position)
    {
        for (uint64_t i = position; i < m_keys.size(); ++i)
            m_positions[m_keys[i]->getValue()] = i;
    }

    std::vector<KeyShared> m_keys;
    std::vector<ValueShared> m_items;
    std::map<KeyValue, uint64_t> m_positions;
};

// Registers a concrete collection, vector or set class under the parent type "MContainer".
#define ZAVREK_DEFINE_CONTAINER_CLASS(Cls)                                                                \
    ZAVREK_DEFINE_CLASS_WITH(Cls, "MContainer", &MContainer::Class, &Cls::private_create, ZAVREK_NO_FIELDS)

} // namespace NReflection
