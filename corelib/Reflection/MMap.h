#pragma once

#include "Reflection/MContainer.h"
#include "Reflection/MIndex.h"

#include <algorithm>
#include <atomic>
#include <map>
#include <mutex>
#include <vector>

namespace NReflection {

namespace detail {

// Turns a key text into a key value. A text the key class cannot read is refused: a damaged key in a
// file or a path must never address some default key.
template <class K> struct MMapKeyText
{
    static bool parse(const std::string& text, typename K::ValueType& value)
    {
        K key;
        if (!key.setString(text))
            return false;
        value = key.getValue();
        return true;
    }
};

// The index reader wraps "-1" round to the largest index; as a key text that is a damaged key, not a
// request for key 2^64 - 1.
template <> struct MMapKeyText<MIndex>
{
    static bool parse(const std::string& text, uint64_t& value)
    {
        if (text.empty() || text[0] == '-')
            return false;
        return MIndex::FromString(text, value);
    }
};

} // namespace detail

// Ordered map: at most one value per key, entries in key order. A position is the rank of an entry in
// key order. K is a scalar key class (MInteger, MIndex, MUUID, MString, MPointer), V the value class.
template <class K, class V> class MMap : public MContainer, public IMap
{
    // A copy of a map starts empty: entries are carried over by duplication only.
    ZAVREK_UNREGISTERED_CLASS(MMap, MContainer)

public:
    using KeyValue = typename K::ValueType;
    using ValueShared = std::shared_ptr<V>;
    using Entries = std::map<KeyValue, ValueShared>;

    bool isMap() const override { return true; }
    bool isContainer() const override { return true; }

    // Keyed access for code that knows the key class.
    ValueShared getItem(const KeyValue& key) const
    {
        auto it = m_entries.find(key);
        return it != m_entries.end() ? it->second : nullptr;
    }
    ValueShared getItem(const K& key) const { return getItem(key.getValue()); }
    // True when the key was present and its value replaced, false when a new entry was added.
    bool setItem(const KeyValue& key, const ValueShared& item)
    {
        auto it = m_entries.find(key);
        const std::string text = keyText(key);
        if (it == m_entries.end()) {
            const uint64_t n = m_entries.size();
            if (isShared())
                beforeInsertItem(n, text, item);
            m_entries.emplace(key, item);
            invalidateRanks();
            // The event carries the count after the insertion.
            private_onItemInserted(n + 1, text, item);
            return false;
        }
        MObject::Shared old = it->second;
        if (isNoEdit(old.get(), item.get()))
            return true;
        if (isShared())
            beforeSetItem(text, item);
        // The record or an owner hook may have changed the map; look the entry up again.
        it = m_entries.find(key);
        if (it == m_entries.end()) {
            m_entries.emplace(key, item);
            invalidateRanks();
        } else {
            it->second = item;
        }
        private_onItemSet(text, old, item);
        return true;
    }
    bool setItem(const K& key, const ValueShared& item) { return setItem(key.getValue(), item); }
    bool removeItem(const KeyValue& key)
    {
        auto it = m_entries.find(key);
        if (it == m_entries.end())
            return false;
        ValueShared item = it->second;
        const std::string text = keyText(key);
        if (isShared())
            beforeRemoveItem(text);
        m_entries.erase(key);
        invalidateRanks();
        private_onItemRemoved(text, item);
        return true;
    }
    bool removeItem(const K& key) { return removeItem(key.getValue()); }
    bool hasItemKey(const KeyValue& key) const { return m_entries.count(key) != 0; }
    uint64_t getItemCount() const { return m_entries.size(); }
    const Entries& getEntries() const { return m_entries; }

    // The IMap forms that take a key object by reference. An object of another class is no key of
    // this map and is answered as an absent key.
    MObject::Shared get(const MObject& key) override
    {
        auto typed = dynamic_cast<const K*>(&key);
        return typed ? getItem(typed->getValue()) : nullptr;
    }
    bool set(const MObject& key, const MObject::Shared& item) override
    {
        auto typedKey = dynamic_cast<const K*>(&key);
        ValueShared typed;
        if (!typedKey || !typedItem(item, typed))
            return false;
        setItem(typedKey->getValue(), typed);
        return true;
    }
    bool remove(const MObject& key) override
    {
        auto typed = dynamic_cast<const K*>(&key);
        return typed && removeItem(typed->getValue());
    }
    bool hasKey(const MObject& key) override
    {
        auto typed = dynamic_cast<const K*>(&key);
        return typed && hasItemKey(typed->getValue());
    }

    // IContainer / IMap.
    std::shared_ptr<MType> getKeyType() override { return K::Class(); }
    std::shared_ptr<MType> getValueType() override { return V::Class(); }
    using IContainer::getValueType;
    // No entry is weak or internal, and every one is copied; the position forms answer so without
    // making the key object of the position.
    bool isWeakItem(uint64_t) override { return false; }
    bool isWeakItem(const std::string&) override { return false; }
    bool isWeakItem(const MObject&) override { return false; }
    bool holdsItem(const MObject* item) override
    {
        return item && std::any_of(m_entries.begin(), m_entries.end(),
                                   [&](const auto& entry) { return entry.second.get() == item; });
    }
    bool isInternalItem(uint64_t) override { return false; }
    using IContainer::isInternalItem;
    bool isCopyableItem(uint64_t position) override { return position < m_entries.size(); }
    using IContainer::isCopyableItem;

    MObject::Shared get(uint64_t position) override
    {
        auto it = entryAt(position);
        return it != m_entries.end() ? MObject::Shared(it->second) : nullptr;
    }
    MObject::Shared get(const std::string& key) override
    {
        KeyValue value;
        return keyFromText(key, value) ? getItem(value) : nullptr;
    }
    MObject::Shared get(const MObject::Shared& key) override { return key ? get(*key) : nullptr; }
    // A position never grows the map: it names an existing entry or nothing.
    bool set(uint64_t position, const MObject::Shared& item) override
    {
        auto it = entryAt(position);
        if (it == m_entries.end())
            return false;
        ValueShared typed;
        if (!typedItem(item, typed))
            return false;
        const KeyValue keyValue = it->first;
        setItem(keyValue, typed);
        return true;
    }
    // Answers whether the value was stored, added or replaced alike.
    bool set(const std::string& key, const MObject::Shared& item) override
    {
        KeyValue value;
        ValueShared typed;
        if (!keyFromText(key, value) || !typedItem(item, typed))
            return false;
        setItem(value, typed);
        return true;
    }
    bool set(const MObject::Shared& key, const MObject::Shared& item) override
    {
        return key && set(*key, item);
    }
    bool insert(uint64_t, const std::string& key, const MObject::Shared& item) override
    {
        return set(key, item);
    }
    bool insert(uint64_t, const MObject::Shared& key, const MObject::Shared& item) override
    {
        return set(key, item);
    }
    uint64_t count() override { return m_entries.size(); }
    bool remove(const std::string& key) override
    {
        KeyValue value;
        return keyFromText(key, value) && removeItem(value);
    }
    bool remove(const MObject::Shared& key) override { return key && remove(*key); }
    // Every removal is recorded and announced while all entries are still in place.
    void clear() override
    {
        if (m_entries.empty())
            return;
        if (!isShared()) {
            m_entries.clear();
            invalidateRanks();
            return;
        }
        const std::vector<std::pair<KeyValue, ValueShared>> snapshot(m_entries.begin(), m_entries.end());
        for (const auto& entry : snapshot) {
            const std::string text = keyText(entry.first);
            beforeRemoveItem(text);
            private_onItemRemoved(text, entry.second, false);
        }
        for (const auto& entry : snapshot)
            m_entries.erase(entry.first);
        invalidateRanks();
        for (const auto& entry : snapshot)
            releaseItem(entry.second);
    }
    bool hasKey(const std::string& key) override
    {
        KeyValue value;
        return keyFromText(key, value) && hasItemKey(value);
    }
    bool hasKey(const MObject::Shared& key) override { return key && hasKey(*key); }
    // Identity of the stored object; an object of another class is never held.
    bool hasValue(const MObject::Shared& item) override
    {
        return std::any_of(m_entries.begin(), m_entries.end(),
                           [&](const typename Entries::value_type& e) { return e.second == item; });
    }
    bool removeValue(const MObject::Shared& item) override
    {
        for (const auto& entry : m_entries)
            if (entry.second == item) {
                const KeyValue keyValue = entry.first;
                return removeItem(keyValue);
            }
        return false;
    }
    MStringList_t strKeys() override
    {
        MStringList_t out;
        out.reserve(m_entries.size());
        for (const auto& entry : m_entries)
            out.push_back(keyText(entry.first));
        return out;
    }
    // Compares key texts as texts: "05" does not name the key 5.
    bool index(const std::string& key, uint64_t& position) override
    {
        KeyValue value;
        if (!keyFromText(key, value))
            return false;
        auto it = m_entries.find(value);
        if (it == m_entries.end() || keyText(it->first) != key)
            return false;
        position = rankOf(it);
        return true;
    }
    MObject::Shared key(uint64_t position) override
    {
        auto it = entryAt(position);
        return it != m_entries.end() ? MObject::Shared(K::Create(it->first)) : nullptr;
    }
    MObjectList keys() override
    {
        MObjectList out;
        out.reserve(m_entries.size());
        for (const auto& entry : m_entries)
            out.push_back(K::Create(entry.first));
        return out;
    }
    MObjectList values() override
    {
        MObjectList out;
        out.reserve(m_entries.size());
        for (const auto& entry : m_entries)
            out.push_back(entry.second);
        return out;
    }

protected:
    static std::string keyText(const KeyValue& value)
    {
        const K key(value);
        return key.getString();
    }
    static bool keyFromText(const std::string& text, KeyValue& value)
    {
        return detail::MMapKeyText<K>::parse(text, value);
    }
    // Values of another class are refused; the value type is checked through the type registry too.
    bool typedItem(const MObject::Shared& item, ValueShared& typed)
    {
        typed = std::dynamic_pointer_cast<V>(item);
        if (item && !typed)
            return false;
        return accepts(item);
    }

    // Walks by rank are served from an index of the entries in key order, built on the first walk
    // after a change, so that reading every position of a map costs linear time, not quadratic.
    typename Entries::iterator entryAt(uint64_t position)
    {
        if (position >= m_entries.size())
            return m_entries.end();
        ensureRanks();
        return m_ranks[position];
    }
    uint64_t rankOf(typename Entries::iterator it)
    {
        if (!m_ranksValid.load(std::memory_order_acquire))
            return static_cast<uint64_t>(std::distance(m_entries.begin(), it));
        auto found = std::lower_bound(m_ranks.begin(), m_ranks.end(), it->first,
                                      [this](typename Entries::iterator e, const KeyValue& k) {
                                          return m_entries.key_comp()(e->first, k);
                                      });
        return static_cast<uint64_t>(found - m_ranks.begin());
    }
    void ensureRanks()
    {
        if (m_ranksValid.load(std::memory_order_acquire))
            return;
        // Concurrent readers may both find the index stale; one builds it.
        std::lock_guard<std::mutex> lock(m_ranksMutex);
        if (m_ranksValid.load(std::memory_order_relaxed))
            return;
        m_ranks.clear();
        m_ranks.reserve(m_entries.size());
        for (auto it = m_entries.begin(); it != m_entries.end(); ++it)
            m_ranks.push_back(it);
        m_ranksValid.store(true, std::memory_order_release);
    }
    void invalidateRanks() { m_ranksValid.store(false, std::memory_order_release); }

    Entries m_entries;

private:
    std::vector<typename Entries::iterator> m_ranks;
    std::atomic<bool> m_ranksValid{false};
    std::mutex m_ranksMutex;
};

} // namespace NReflection
