/*
 * Exercises ordered maps keyed by integers, indexes, UUIDs, strings and addresses, both through
 * the typed calls that take a plain key and through the generic ones that take key texts, key
 * objects or positions. A recording subclass overrides the item handlers of the map itself, so a
 * test can compare what was announced, and when, with what the map holds afterwards. Whether a map
 * is shared matters throughout: events and owner links are expected of shared maps, while a map
 * built by make_shared alone shows the unshared behaviour. The last test also goes through the
 * transaction manager singleton and has to clear its map from it at the end.
 */
#include "Reflection/MObjectFactory.h"
#include "Reflection/MObjectMap.h"
#include "Reflection/MPointer.h"
#include "Reflection/MTransactionManager.h"
#include "Reflection/MType.h"

#include "ReflectionProbes.h"

#include <gtest/gtest.h>

#include <limits>

using namespace NReflection;
using ReflectionProbes::text;

namespace {

// One record serves all three kinds of event. What a kind does not have is filled with 0 or null:
// only an insertion carries a position, only a replacement an old item.
struct MapEvent
{
    std::string kind;
    uint64_t position;
    std::string key;
    MObject::Shared oldItem;
    MObject::Shared item;
    // Read inside the handler, so it tells whether the event was fired before or after the map
    // changed its size.
    uint64_t countSeen;
};

// Captures the item events a map fires, with the entry count each handler saw.
template <class Base> class Recording : public Base
{
public:
    // Sharing is switched on before the first entry goes in, because an unshared map fires no
    // events and the recording would stay empty.
    static std::shared_ptr<Recording> make()
    {
        auto map = std::make_shared<Recording>();
        map->setIsShared(true);
        return map;
    }
    void onItemSet(const std::string& key, const MObject::Shared& oldItem,
                   const MObject::Shared& newItem) override
    {
        // Recorded before the base handler runs, so the list keeps the order of arrival. The
        // this-> is needed because count comes from a base that depends on the template parameter
        // and is not looked up otherwise.
        events.push_back({"set", 0, key, oldItem, newItem, this->count()});
        Base::onItemSet(key, oldItem, newItem);
    }
    void onItemInserted(uint64_t position, const std::string& key, const MObject::Shared& item) override
    {
        events.push_back({"insert", position, key, nullptr, item, this->count()});
        Base::onItemInserted(position, key, item);
    }
    void onItemRemoved(const std::string& key, const MObject::Shared& item) override
    {
        events.push_back({"remove", 0, key, nullptr, item, this->count()});
        Base::onItemRemoved(key, item);
    }
    std::vector<MapEvent> events;
};

using RecordingIntegerMap = Recording<MIntegerObjectMap>;

// A typed map, as other libraries derive them.
class StringValueMap : public MMap<MString, MString>
{
};

} // namespace

TEST(Map, SetItemAnswersWhetherTheKeyWasPresent)
{
    auto map = MStringObjectMap::Create();
    auto x = text("x"), y = text("y");
    // The answer is about the key, not about success: this call says false and stores x all the
    // same.
    EXPECT_FALSE(map->setItem(std::string("a"), x));
    EXPECT_EQ(map->getItem(std::string("a")), x);
    EXPECT_TRUE(map->setItem(std::string("a"), y));
    EXPECT_EQ(map->getItem(std::string("a")), y);
    EXPECT_EQ(map->count(), 1u);
    // The generic form answers whether it stored, new key or not.
    EXPECT_TRUE(map->set("b", x));
    EXPECT_TRUE(map->set("b", y));
    EXPECT_EQ(map->count(), 2u);
}

TEST(Map, EventsCarryKeyTextsAndTheCountAfterAnInsertion)
{
    auto map = RecordingIntegerMap::make();
    auto x = text("x");
    for (int32_t key : {1, 2, 3})
        map->setItem(key, text("v"));
    // The insertions of the three filling keys are dropped, so events[0] belongs to the call under
    // test.
    map->events.clear();
    map->setItem(42, x);
    ASSERT_EQ(map->events.size(), 1u);
    EXPECT_EQ(map->events[0].kind, "insert");
    // With 1, 2 and 3 in place, 42 gets the zero-based rank 3, but the event says 4: it reports
    // the count after the insertion, not the rank.
    EXPECT_EQ(map->events[0].position, 4u);
    EXPECT_EQ(map->events[0].key, "42");

    map->events.clear();
    // Storing the value that is already there is not filtered out: a set event still comes, with x
    // as both old and new item.
    map->setItem(42, x);
    ASSERT_EQ(map->events.size(), 1u);
    EXPECT_EQ(map->events[0].kind, "set");
    EXPECT_EQ(map->events[0].oldItem, x);
    EXPECT_EQ(map->events[0].item, x);

    map->events.clear();
    EXPECT_TRUE(map->remove("42"));
    ASSERT_EQ(map->events.size(), 1u);
    EXPECT_EQ(map->events[0].kind, "remove");
    EXPECT_EQ(map->events[0].key, "42");
    EXPECT_EQ(map->events[0].item, x);
    // The key is gone by now, so the second removal answers false and announces nothing; the list
    // stays at one event.
    EXPECT_FALSE(map->remove("42"));
    EXPECT_EQ(map->events.size(), 1u);
}

TEST(Map, PositionsAreRanksInKeyOrder)
{
    auto map = MIntegerObjectMap::Create();
    auto five = text("5"), minusOne = text("-1"), zero = text("0");
    map->setItem(5, five);
    map->setItem(-1, minusOne);
    map->setItem(0, zero);
    // The cast marks the argument as a position. Position 0 holds key -1 here, not key 0.
    EXPECT_EQ(map->get(uint64_t(0)), minusOne);
    EXPECT_EQ(map->get(uint64_t(1)), zero);
    EXPECT_EQ(map->get(uint64_t(2)), five);
    EXPECT_EQ(map->get(uint64_t(3)), nullptr);
    EXPECT_EQ(map->strKeys(), (MStringList_t{"-1", "0", "5"}));

    // A smaller key moves every rank up, also after the ranks were read once.
    map->setItem(-7, text("-7"));
    // The keys are now -7, -1, 0, 5, so -1 moves from rank 0 to 1 and 5 from rank 2 to 3. Ranks
    // remembered from the reads above would give the old answers.
    EXPECT_EQ(map->get(uint64_t(1)), minusOne);
    EXPECT_EQ(map->get(uint64_t(3)), five);
    // No rank in this map can be 99, so the check below passes only if index wrote its result.
    uint64_t rank = 99;
    ASSERT_TRUE(map->index("5", rank));
    EXPECT_EQ(rank, 3u);
    map->removeItem(-1);
    // Without -1 the keys are -7, 0, 5, which moves 0 back to rank 1 and 5 to rank 2.
    EXPECT_EQ(map->get(uint64_t(1)), zero);
    ASSERT_TRUE(map->index("5", rank));
    EXPECT_EQ(rank, 2u);
    auto key = std::dynamic_pointer_cast<MInteger>(map->key(2));
    ASSERT_TRUE(key);
    EXPECT_EQ(key->getValue(), 5);
    EXPECT_EQ(map->key(3), nullptr);
}

TEST(Map, KeyOrderFollowsTheKeyClass)
{
    auto indexes = MIndexObjectMap::Create();
    // Read as a signed number this key would be negative and sort before 1, so the expected order
    // holds only for an unsigned comparison.
    const uint64_t top = uint64_t(1) << 63;
    indexes->setItem(top, text("top"));
    indexes->setItem(uint64_t(1), text("one"));
    EXPECT_EQ(indexes->strKeys(), (MStringList_t{"1", std::to_string(top)}));

    auto strings = MStringObjectMap::Create();
    // The fourth key is a two-byte UTF-8 character. As a signed char its first byte 0xc3 would be
    // -61 and sort ahead of "B", which is 66; unsigned it is 195 and comes last.
    for (const char* k : {"b", "ab", "a", "\xc3\xa9", "B"})
        strings->set(k, text(k));
    // Bytes compare unsigned, and a proper prefix sorts first.
    EXPECT_EQ(strings->strKeys(), (MStringList_t{"B", "a", "ab", "b", "\xc3\xa9"}));

    auto uuids = MUUIDObjectMap::Create();
    MUUID::ValueType low{}, high{};
    // low differs from zero only in its last byte, high only in its first. low comes first only if
    // the comparison starts at byte 0 and takes 0x80 as 128, not as -128.
    low[15] = 0xff;
    high[0] = 0x80;
    uuids->setItem(high, text("high"));
    uuids->setItem(low, text("low"));
    EXPECT_EQ(uuids->strKeys()[0], MUUID::ToString(low));
}

TEST(Map, KeyTextsThatDoNotParseAreRefused)
{
    auto integers = MIntegerObjectMap::Create();
    auto zero = text("zero");
    // Key 0 is occupied on purpose: a failed parse mistaken for the number 0 would find, overwrite
    // or remove this entry in the loop below.
    integers->setItem(0, zero);
    integers->setItem(5, text("five"));
    uint64_t rank = 77;
    // Among these are texts that a lenient parser would accept in part, such as "1.5" and " 5",
    // and 2147483648, one more than the largest 32-bit signed integer.
    for (const char* bad : {"abc", "", "1.5", " 5", "2147483648"}) {
        SCOPED_TRACE(bad);
        EXPECT_EQ(integers->get(std::string(bad)), nullptr);
        EXPECT_FALSE(integers->set(bad, text("overwritten")));
        EXPECT_FALSE(integers->hasKey(std::string(bad)));
        EXPECT_FALSE(integers->remove(std::string(bad)));
        EXPECT_FALSE(integers->index(bad, rank));
    }
    EXPECT_EQ(integers->getItem(0), zero);
    EXPECT_EQ(integers->count(), 2u);
    // A failed index leaves the caller's variable as it was.
    EXPECT_EQ(rank, 77u);
    // The number would be 5, but index does not find the key under a text with a leading zero.
    EXPECT_FALSE(integers->index("05", rank));
    EXPECT_TRUE(integers->index("5", rank));
    EXPECT_EQ(rank, 1u);

    auto indexes = MIndexObjectMap::Create();
    // A negative text must not wrap round to a huge index. The next two lines sit on either side
    // of the upper end: 2^64 is refused, 2^64 - 1 is taken.
    EXPECT_FALSE(indexes->set("-1", text("x")));
    EXPECT_FALSE(indexes->set("18446744073709551616", text("x")));
    EXPECT_TRUE(indexes->set("18446744073709551615", text("x")));
    EXPECT_EQ(indexes->count(), 1u);

    auto uuids = MUUIDObjectMap::Create();
    EXPECT_FALSE(uuids->set("not-a-uuid", text("x")));
    EXPECT_EQ(uuids->count(), 0u);
}

TEST(Map, ValuesAndKeysOfTheWrongClassAreRefused)
{
    auto typed = std::make_shared<StringValueMap>();
    typed->setIsShared(true);
    auto wrong = MIndex::Create(uint64_t(3));
    auto right = MString::Create("ok");
    // The same wrong value is tried with a key text, a key pointer, a key reference and an
    // insertion by position. Each way in has to check the class itself, and none may leave an
    // entry behind.
    EXPECT_FALSE(typed->set("a", wrong));
    EXPECT_FALSE(typed->set(MString::Create("a"), wrong));
    EXPECT_FALSE(typed->set(*MString::Create("a"), wrong));
    EXPECT_FALSE(typed->insert(0, "a", wrong));
    EXPECT_EQ(typed->count(), 0u);
    EXPECT_TRUE(typed->set("a", right));
    // Position 0 exists by now, so this refusal comes from the class of the value and not from a
    // missing entry.
    EXPECT_FALSE(typed->set(uint64_t(0), wrong));
    EXPECT_EQ(typed->get("a"), right);
    // A refused value is not given an owner either.
    EXPECT_EQ(wrong->getOwner(), nullptr);
    // An object of another class held nowhere is not found, even next to a null entry.
    typed->set("b", nullptr);
    // Cast to MString, the MIndex object would become null and then match the null entry under
    // "b"; the search must not confuse the two.
    EXPECT_FALSE(typed->hasValue(wrong));
    EXPECT_FALSE(typed->removeValue(wrong));

    auto map = MStringObjectMap::Create();
    map->set("1", right);
    // Held as a plain object pointer so that the calls below take it as a key object. It is the
    // number 1 next to a stored text "1", and the class of the key keeps them apart.
    const MObject::Shared indexKey = MIndex::Create(uint64_t(1));
    EXPECT_FALSE(map->set(indexKey, text("x")));
    EXPECT_EQ(map->get(indexKey), nullptr);
    EXPECT_FALSE(map->hasKey(indexKey));
    EXPECT_FALSE(map->remove(indexKey));
    EXPECT_EQ(map->get(MString::Create("1")), right);
    EXPECT_EQ(map->get(MObject::Shared()), nullptr);
    EXPECT_FALSE(map->set(MObject::Shared(), right));
    EXPECT_FALSE(map->remove(MObject::Shared()));
}

TEST(Map, InsertAndSetByPosition)
{
    auto map = MStringObjectMap::Create();
    auto x = text("x"), y = text("y");
    // The position does not have to exist: 7 is accepted on an empty map, and the place of the
    // entry comes from its key alone.
    EXPECT_TRUE(map->insert(7, "b", x));
    EXPECT_TRUE(map->insert(0, "a", y));
    EXPECT_EQ(map->strKeys(), (MStringList_t{"a", "b"}));
    // Inserting under a key that is present replaces the value and still answers true; the count
    // stays at 2.
    EXPECT_TRUE(map->insert(9, "b", y));
    EXPECT_EQ(map->get("b"), y);
    EXPECT_TRUE(map->set(uint64_t(1), x));
    EXPECT_EQ(map->get("b"), x);
    // Setting by position only replaces. The ranks are 0 and 1, and position 2 names no key under
    // which x could be stored.
    EXPECT_FALSE(map->set(uint64_t(2), x));
    EXPECT_EQ(map->count(), 2u);
}

TEST(Map, NullValuesAreEntries)
{
    auto map = MStringObjectMap::Create();
    auto x = text("x");
    map->set("b", x);
    map->set("a", nullptr);
    map->set("c", x);
    // A null from get does not tell a null entry from a missing key; hasKey does.
    EXPECT_EQ(map->get("a"), nullptr);
    EXPECT_TRUE(map->hasKey(std::string("a")));
    EXPECT_EQ(map->count(), 3u);
    // The values come in key order a, b, c, although "b" was set first.
    EXPECT_EQ(map->values(), (MObjectList{nullptr, x, x}));
    EXPECT_TRUE(map->hasValue(nullptr));
    EXPECT_TRUE(map->removeValue(nullptr));
    EXPECT_FALSE(map->hasKey(std::string("a")));
    // A value under two keys leaves under the smaller one.
    EXPECT_TRUE(map->removeValue(x));
    EXPECT_EQ(map->strKeys(), (MStringList_t{"c"}));
}

TEST(Map, ClearAnnouncesEveryRemovalWhileAllEntriesAreInPlace)
{
    auto map = RecordingIntegerMap::make();
    for (int32_t key : {10, 2, 7})
        map->setItem(key, text(std::to_string(key)));
    map->events.clear();
    map->clear();
    EXPECT_EQ(map->count(), 0u);
    ASSERT_EQ(map->events.size(), 3u);
    std::vector<std::string> keys;
    for (const auto& event : map->events) {
        keys.push_back(event.key);
        EXPECT_EQ(event.kind, "remove");
        // Seeing 3 each time means that no entry leaves before all are announced. Removing them
        // one by one would show 3, 2, 1.
        EXPECT_EQ(event.countSeen, 3u);
    }
    // The order is that of the numbers; sorted as texts, "10" would come first.
    EXPECT_EQ(keys, (std::vector<std::string>{"2", "7", "10"}));

    auto unshared = std::make_shared<RecordingIntegerMap>();
    unshared->setItem(1, text("1"));
    unshared->clear();
    EXPECT_EQ(unshared->count(), 0u);
    // The list was not cleared after the insertion, so this covers both calls: an unshared map
    // announces neither.
    EXPECT_TRUE(unshared->events.empty());
}

TEST(Map, OwnerLinks)
{
    auto map = MStringObjectMap::Create();
    auto x = text("x"), y = text("y"), z = text("z");
    map->set("a", x);
    EXPECT_EQ(x->getOwner(), map);
    // x leaves by being replaced, y and z leave by clear, so both ways of letting a value go are
    // covered.
    map->set("a", y);
    map->set("b", z);
    map->clear();
    // Values that leave the map are let go.
    EXPECT_EQ(x->getOwner(), nullptr);
    EXPECT_EQ(y->getOwner(), nullptr);
    EXPECT_EQ(z->getOwner(), nullptr);

    auto unshared = std::make_shared<MStringObjectMap>();
    auto w = text("w");
    unshared->set("a", w);
    // Sharing the map afterwards does not make up for the owner links of values it already holds.
    unshared->setIsShared(true);
    EXPECT_EQ(w->getOwner(), nullptr);
}

TEST(Map, PointerKeysOrderByAddressAndTravelAsAddressTexts)
{
    auto map = std::make_shared<MMap<MPointer, MObject>>();
    map->setIsShared(true);
    auto a = text("a"), b = text("b");
    map->setItem(MPointer::address(a.get()), a);
    map->setItem(MPointer::address(b.get()), b);
    const std::string keyOfA = a->getStringId();
    EXPECT_EQ(map->get(keyOfA), a);
    uint64_t rank = 9;
    ASSERT_TRUE(map->index(keyOfA, rank));
    // Where the allocator puts the two objects is not fixed, so the expected rank is worked out
    // from the addresses.
    EXPECT_EQ(rank, a.get() < b.get() ? 0u : 1u);
    EXPECT_EQ(map->get("not an address"), nullptr);
}

TEST(Map, DuplicateAndFactory)
{
    MObjectFactory::Singleton()->defineTypes();
    MIntegerObjectMap::Class();
    MIndexObjectMap::Class();
    MUUIDObjectMap::Class();
    MStringObjectMap::Class();
    for (const char* name : {"MIntegerObjectMap", "MIndexObjectMap", "MUUIDObjectMap", "MStringObjectMap"}) {
        SCOPED_TRACE(name);
        auto type = MObjectFactory::findClass(name);
        ASSERT_TRUE(type);
        EXPECT_TRUE(type->is(MContainer::Class()));
        // The object comes out of the factory ready for use: already shared, and with the very
        // type object that the lookup by name returned.
        auto made = type->createObject();
        ASSERT_TRUE(made);
        EXPECT_TRUE(made->isShared());
        EXPECT_TRUE(made->isMap());
        EXPECT_EQ(made->getType(), type);
    }

    auto map = MStringObjectMap::Create();
    auto x = text("x");
    map->set("b", x);
    map->set("a", text("y"));
    auto copy = std::dynamic_pointer_cast<MStringObjectMap>(map->duplicate(true));
    ASSERT_TRUE(copy);
    EXPECT_EQ(copy->strKeys(), (MStringList_t{"a", "b"}));
    ASSERT_TRUE(copy->get("b"));
    // With true the values are duplicated as well: the copy holds another object with the same
    // text, not x itself.
    EXPECT_NE(copy->get("b"), x);
    EXPECT_EQ(copy->get("b")->toString(), "x");
    // The copy constructor carries no entries.
    MStringObjectMap constructed(*map);
    EXPECT_EQ(constructed.count(), 0u);
}

TEST(Map, ChangesAreUndoneAndRedoneThroughTheKeyTexts)
{
    MObjectFactory::Singleton()->defineTypes();
    MString::Class();
    MIntegerObjectMap::Class();
    const auto& manager = MTransactionManager::Singleton();
    auto map = MIntegerObjectMap::Create();
    auto ten = text("10"), two = text("2"), seven = text("7"), other = text("other");
    map->setItem(10, ten);
    map->setItem(2, two);
    // Flattens the map into one string in key order, so two states compare at once; the start
    // gives "2=2,10=10,". Values are dereferenced, so the map must hold no null entry here.
    auto contents = [&] {
        std::string out;
        for (const auto& key : map->strKeys())
            out += key + "=" + map->get(key)->toString() + ",";
        return out;
    };
    const std::string before = contents();
    // The two entries above are set before the transaction begins, so undoing it must leave them.
    // Inside it come one insertion, one replacement and one removal.
    ASSERT_TRUE(manager->beginTransaction(map, 1));
    map->setItem(7, seven);
    map->setItem(2, other);
    map->removeItem(10);
    ASSERT_TRUE(manager->endTransaction(map, 1));
    const std::string after = contents();
    EXPECT_EQ(after, "2=other,7=7,");
    ASSERT_TRUE(manager->rollbackTransaction(map));
    EXPECT_EQ(contents(), before);
    // Undoing brings back the same object, not an equal copy.
    EXPECT_EQ(map->getItem(10), ten);
    // After a rollback, committing applies the undone changes again.
    ASSERT_TRUE(manager->commitTransaction(map));
    EXPECT_EQ(contents(), after);

    ASSERT_TRUE(manager->beginTransaction(map, 2));
    map->clear();
    ASSERT_TRUE(manager->endTransaction(map, 2));
    EXPECT_EQ(map->count(), 0u);
    ASSERT_TRUE(manager->rollbackTransaction(map));
    EXPECT_EQ(contents(), after);
    // The manager is a singleton that outlives this test, so what it keeps for this map is dropped
    // before the map goes away.
    manager->clearTransactions(map.get());
}
