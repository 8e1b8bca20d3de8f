/*
 * Exercises keyed collections through small cases that compare whole key lists, item pointers and
 * change events. A collection keeps two orders at once: positions, which follow insertion, and key
 * order, which depends on the key class; many cases pick keys for which the two differ. The
 * helpers below build text-keyed collections and read their keys in position order, while the
 * event log and the undo helpers come from the included probe header. The log records only what
 * happens after it is attached, so cases fill a collection first and watch it afterwards.
 */
#include "ContainerProbe.h"

#include "Reflection/MFieldCollection.h"
#include "Reflection/MObjectCollection.h"
#include "Reflection/MObjectFactory.h"
#include "Reflection/MTypeCollection.h"

#include <gtest/gtest.h>

using namespace NReflection;
using namespace ContainerProbe;

namespace {

// Each call makes a new object, so two items are never equal by pointer and a test can tell
// exactly which one a collection holds.
MObject::Shared item()
{
    return MObject::Create();
}

// A text-keyed collection holding a fresh item under each key, in the given order.
std::shared_ptr<MStringObjectCollection> lettered(std::initializer_list<const char*> keys)
{
    auto collection = MStringObjectCollection::Create();
    for (const char* key : keys)
        collection->setItem(std::string(key), item());
    return collection;
}

// Gives the key texts by position, not sorted. Integer keys come back as text too, so 10 reads as
// "10" and one list type serves the key classes used here.
std::vector<std::string> keysOf(IContainer& container)
{
    return container.strKeys();
}

} // namespace

TEST(Collection, PositionsFollowInsertionAndCloseUpOnRemoval)
{
    auto collection = lettered({"a", "b", "c"});
    // Fetched before the removal so that the later lookup by position can be compared with the
    // very same object.
    auto c = collection->getItem(std::string("c"));
    EXPECT_EQ(keysOf(*collection), (MStringList_t{"a", "b", "c"}));
    EXPECT_TRUE(collection->removeItem(std::string("b")));
    EXPECT_EQ(keysOf(*collection), (MStringList_t{"a", "c"}));
    // The start value 9 is no valid position here, so the 1 checked below must have been written
    // by the lookup. Removing "b" moves "c" from position 2 to 1.
    uint64_t position = 9;
    EXPECT_TRUE(collection->findIndex(std::string("c"), position));
    EXPECT_EQ(position, 1u);
    EXPECT_EQ(collection->getItem(uint64_t(1)), c);
    // Past the end, a key lookup still gives an object, with empty text, while an item lookup
    // gives null. Setting by position is refused there instead of growing the collection.
    EXPECT_EQ(collection->getKey(2)->getValue(), "");
    EXPECT_EQ(collection->getItem(uint64_t(2)), nullptr);
    EXPECT_FALSE(collection->set(uint64_t(2), item()));
    EXPECT_EQ(collection->count(), 2u);
}

TEST(Collection, SetReplacesInPlaceOrAppendsAndInsertShiftsLaterItems)
{
    auto collection = lettered({"a", "b", "c"});
    // Attached after the three items are in, so the trail starts with the changes made below.
    auto log = EventLog::Watching(collection);
    auto x = item(), z = item();

    EXPECT_TRUE(collection->setItem(std::string("a"), x));
    EXPECT_TRUE(collection->set(std::string("d"), item()));
    // "a" was present, so its item is replaced at position 0 and reported as a set. "d" was
    // absent, so it is appended after three items and reported as an insert at position 3.
    EXPECT_EQ(log->trail(), (std::vector<std::string>{"set a", "insert d"}));
    EXPECT_EQ(log->events[1].position, 3u);
    EXPECT_EQ(collection->getItem(uint64_t(0)), x);

    // Emptied so that the first event read below is the insertion of "z" and not the earlier set.
    log->events.clear();
    EXPECT_TRUE(collection->insertItem(1, std::string("z"), z));
    EXPECT_EQ(keysOf(*collection), (MStringList_t{"a", "z", "b", "c", "d"}));
    EXPECT_EQ(log->events.at(0).position, 1u);
    // With "z" at position 1 the order is a, z, b, c, d, so "c" has moved from position 2 to 3.
    uint64_t position = 0;
    EXPECT_TRUE(collection->index("c", position));
    EXPECT_EQ(position, 3u);

    // A present key is refused at every position, and a far position appends.
    EXPECT_FALSE(collection->insertItem(0, std::string("b"), item()));
    EXPECT_FALSE(collection->insertItem(99, std::string("b"), item()));
    // Five items are present, so the requested position 10 becomes 5, and the event reports the
    // position really used.
    EXPECT_TRUE(collection->insert(10, std::string("y"), item()));
    EXPECT_EQ(log->events.back().position, 5u);
    EXPECT_EQ(collection->count(), 6u);
}

TEST(Collection, MoveItemGivesTheItemANewKeyAtTheEnd)
{
    struct Case
    {
        const char* from;
        const char* to;
        bool answer;
        MStringList_t keys;
    };
    // Each row starts from a fresh a, b, c. Moving "a" onto the present key "c" drops the item "c"
    // had, leaving two entries. Moving "a" onto itself changes no key but still sends it to the
    // end. The absent "q" answers false and changes nothing.
    const Case cases[] = {
        {"a", "d", true, {"b", "c", "d"}},
        {"a", "c", true, {"b", "c"}},
        {"a", "a", true, {"b", "c", "a"}},
        {"q", "d", false, {"a", "b", "c"}},
    };
    for (const auto& test : cases) {
        SCOPED_TRACE(std::string(test.from) + "->" + test.to);
        auto collection = lettered({"a", "b", "c"});
        auto moved = collection->getItem(std::string(test.from));
        EXPECT_EQ(collection->moveItem(std::string(test.from), std::string(test.to)), test.answer);
        EXPECT_EQ(keysOf(*collection), test.keys);
        if (test.answer) {
            EXPECT_EQ(collection->getItem(std::string(test.to)), moved);
        }
    }
}

TEST(Collection, ClearAnnouncesInKeyOrderAndUndoRestoresThePositions)
{
    auto collection = MIntegerObjectCollection::Create();
    // Holds the items in insertion order, so that the pointers read back after the undo can be
    // matched to the keys 10, 2 and 7.
    std::vector<MObject::Shared> items;
    for (int32_t key : {10, 2, 7}) {
        items.push_back(item());
        collection->setItem(MInteger(key), items.back());
    }
    auto log = EventLog::Watching(collection);
    recorded(collection, [&] { collection->clear(); });
    // Insertion order and text order are both 10, 2, 7 here, so the trail 2, 7, 10 can come only
    // from comparing the keys as numbers.
    EXPECT_EQ(log->trail(), (std::vector<std::string>{"remove 2", "remove 7", "remove 10"}));
    for (const auto& e : log->events)
        EXPECT_EQ(e.countThen, 3u);
    // The count noted with each event was still 3 although the collection is empty now: removals
    // are announced while all items are in place.
    EXPECT_EQ(collection->count(), 0u);

    EXPECT_TRUE(undo(collection));
    // Undo brings back the insertion order, not the order in which the removals were announced.
    EXPECT_EQ(keysOf(*collection), (MStringList_t{"10", "2", "7"}));
    EXPECT_EQ(itemsOf(*collection),
              (std::vector<const MObject*>{items[0].get(), items[1].get(), items[2].get()}));
    EXPECT_TRUE(redo(collection));
    EXPECT_EQ(collection->count(), 0u);
}

TEST(Collection, UndoOfInsertRemoveAndMoveRestoresPositions)
{
    auto collection = lettered({"a", "b", "c"});
    // Pointers rather than keys, so undo must bring back the original objects and not new ones
    // under the same keys.
    const auto before = itemsOf(*collection);
    // The steps lead from a, b, c to a, z, b, c, then z, b, c, then z, b with the item of "c" now
    // under "b", and last a new item under "z". They overlap on purpose: a single undo has to take
    // back all four for the old positions to fit.
    recorded(collection, [&] {
        collection->insertItem(1, std::string("z"), item());
        collection->removeItem(std::string("a"));
        collection->moveItem(std::string("c"), std::string("b"));
        collection->setItem(uint64_t(0), item());
    });
    EXPECT_TRUE(undo(collection));
    EXPECT_EQ(keysOf(*collection), (MStringList_t{"a", "b", "c"}));
    EXPECT_EQ(itemsOf(*collection), before);
}

TEST(Collection, KeyOrderFollowsTheKeyClass)
{
    auto integers = MIntegerObjectCollection::Create();
    auto five = item(), three = item();
    integers->setItem(MInteger(5), five);
    integers->setItem(MInteger(3), three);
    integers->setItem(MInteger(-1), item());
    EXPECT_EQ(integers->getFirstKey()->getValue(), -1);
    // The first key and last item are chosen by key order: 5 is the greatest key, so its item is
    // the last one although it was inserted first and stands at position 0.
    EXPECT_EQ(integers->getLastItem(), five);
    EXPECT_EQ(integers->getItem(uint64_t(0)), five);
    EXPECT_EQ(integers->strSortedKeys(), (MStringList_t{"-1", "3", "5"}));
    EXPECT_EQ(keysOf(*integers), (MStringList_t{"5", "3", "-1"}));
    uint64_t rank = 0;
    EXPECT_TRUE(integers->getSortedKeyOrder(MInteger(5), rank));
    EXPECT_EQ(rank, 2u);
    EXPECT_TRUE(integers->strSortedKeyOrder("3", rank));
    EXPECT_EQ(rank, 1u);
    // A key object must be of the collection's key class. The text "3" is read as a key in the
    // call above, but a text object holding "3" is not.
    EXPECT_FALSE(integers->sortedKeyOrder(MString::Create("3"), rank));

    auto indexes = MIndexObjectCollection::Create();
    // This key is 2 to the power 63, which would be negative as a signed number and sort before 2.
    // The expected order needs an unsigned comparison.
    indexes->setItem(MIndex(uint64_t(1) << 63), item());
    indexes->setItem(MIndex(uint64_t(2)), item());
    EXPECT_EQ(indexes->strSortedKeys(), (MStringList_t{"2", "9223372036854775808"}));

    auto uuids = MUUIDObjectCollection::Create();
    // The two values differ in the first and the last byte only. Comparing from the last byte, or
    // taking 0xf0 as a signed byte, would put the high value first, as insertion order does; only
    // an unsigned comparison from the first byte gives low, then high.
    MUUID::ValueType high{}, low{};
    high[0] = 0xf0;
    low[15] = 0x01;
    uuids->setItem(MUUID(high), item());
    uuids->setItem(MUUID(low), item());
    EXPECT_EQ(uuids->getFirstKey()->getValue(), low);
    EXPECT_EQ(uuids->getSortedKeys().back()->getValue(), high);
}

TEST(Collection, KeyTextsThatDoNotReadAsKeysAreRefused)
{
    auto integers = MIntegerObjectCollection::Create();
    // The key 0 is present so that a text wrongly read as 0 would find this item instead of null.
    auto zero = item(), seven = item(), x = item();
    integers->setItem(MInteger(0), zero);
    integers->setItem(MInteger(7), seven);
    EXPECT_EQ(integers->get(std::string("7")), seven);
    EXPECT_EQ(integers->get(std::string("+7")), seven);
    // Never taken as the key 0.
    for (const char* text : {"abc", "", " 7", "7 ", "1.5", "0x7", "4294967296", "-2147483649"}) {
        // The last two texts lie just outside the 32-bit range: 4294967296 would wrap to 0 and
        // -2147483649 to 2147483647. Others start or end with a valid number, so reading only a
        // part of the text is not enough to accept it.
        SCOPED_TRACE(text);
        EXPECT_EQ(integers->get(std::string(text)), nullptr);
        EXPECT_FALSE(integers->hasKey(std::string(text)));
        EXPECT_FALSE(integers->set(std::string(text), x));
        EXPECT_FALSE(integers->insert(0, std::string(text), x));
        EXPECT_FALSE(integers->remove(std::string(text)));
        uint64_t position = 5;
        EXPECT_FALSE(integers->index(std::string(text), position));
        // A failed lookup leaves the caller's position as it was.
        EXPECT_EQ(position, 5u);
    }
    EXPECT_EQ(integers->count(), 2u);
    EXPECT_EQ(integers->get(std::string("0")), zero);

    auto uuids = MUUIDObjectCollection::Create();
    EXPECT_FALSE(uuids->set(std::string("not an identity"), x));
    EXPECT_EQ(uuids->count(), 0u);

    // Key objects of another class, and null ones, are no keys.
    EXPECT_EQ(integers->get(MString::Create("7")), nullptr);
    EXPECT_EQ(integers->get(MInteger::Create(7)), seven);
    EXPECT_FALSE(integers->set(MObject::Shared(), x));
    EXPECT_FALSE(integers->hasKey(MObject::Shared()));
    // The number matches a present key, but the key object is an index and not an integer, so
    // nothing is removed.
    EXPECT_FALSE(integers->remove(MIndex::Create(uint64_t(7))));
    EXPECT_FALSE(integers->insert(0, MObject::Shared(), x));
    EXPECT_EQ(integers->count(), 2u);
}

TEST(Collection, ItemsOfAnotherClassAreRefused)
{
    auto fields = MFieldCollection::Create();
    auto text = MString::Create("not a field");
    EXPECT_FALSE(fields->set(std::string("name"), text));
    EXPECT_FALSE(fields->insert(0, std::string("name"), text));
    EXPECT_FALSE(fields->set(MString::Create("name"), text));
    EXPECT_EQ(fields->count(), 0u);
    // The refused item was offered three times and still has no owner, so a refusal leaves no
    // trace on the item.
    EXPECT_EQ(text->getOwner(), nullptr);
    // Null passes the class check: it makes an entry without an item, which is the one entry
    // counted below.
    EXPECT_TRUE(fields->set(std::string("name"), nullptr));
    EXPECT_FALSE(fields->hasValue(text));
    EXPECT_FALSE(fields->removeValue(text));
    EXPECT_EQ(fields->count(), 1u);

    auto types = MTypeCollection::Create();
    EXPECT_FALSE(types->set(std::string("MString"), text));
    // The items here are type objects, so the class of MString is a valid item while an MString
    // value is not.
    EXPECT_TRUE(types->set(std::string("MString"), MString::Class()));
    EXPECT_EQ(types->getValueType(), MType::Class());
    EXPECT_EQ(types->getKeyType(), MString::Class());
}

TEST(Collection, NullItemsAndRemovalByValue)
{
    auto collection = MStringObjectCollection::Create();
    auto x = item();
    collection->setItem(std::string("n"), nullptr);
    // Null and the same object each stand under two keys, so the checks below show that a removal
    // by value takes one entry, the first match, and leaves the other.
    collection->setItem(std::string("p"), x);
    collection->setItem(std::string("q"), x);
    collection->setItem(std::string("r"), nullptr);
    EXPECT_TRUE(collection->hasValue(nullptr));
    EXPECT_TRUE(collection->removeValue(nullptr));
    EXPECT_EQ(keysOf(*collection), (MStringList_t{"p", "q", "r"}));
    EXPECT_TRUE(collection->removeValue(x));
    EXPECT_EQ(keysOf(*collection), (MStringList_t{"q", "r"}));
    EXPECT_FALSE(collection->removeValue(item()));
}

TEST(Collection, MergeKeepsPresentKeysAndAppendsTheOthers)
{
    auto target = lettered({"a", "b"});
    const auto a = target->getItem(std::string("a"));
    // An empty source and a null one both answer false, so false here means that nothing was
    // merged.
    EXPECT_FALSE(target->setCollectionItems(MStringObjectCollection::Create()));
    EXPECT_FALSE(target->setCollectionItems(nullptr));
    EXPECT_EQ(target->count(), 2u);

    auto other = MStringObjectCollection::Create();
    auto x = item(), y = item();
    other->setItem(std::string("b"), x);
    other->setItem(std::string("d"), y);
    EXPECT_TRUE(target->setCollectionItems(other));
    // The present key "b" keeps its position but takes the item of the other collection, "a" is
    // untouched, and "d" is appended.
    EXPECT_EQ(keysOf(*target), (MStringList_t{"a", "b", "d"}));
    EXPECT_EQ(itemsOf(*target), (std::vector<const MObject*>{a.get(), x.get(), y.get()}));
}

TEST(Collection, OwnersAndEventsOnlyWhenShared)
{
    auto x = item(), y = item();
    // Built with make_shared instead of Create, and such a collection does not become the owner of
    // its items. The one made with Create below does.
    auto plain = std::make_shared<MIntegerObjectCollection>();
    plain->setItem(MInteger(42), x);
    EXPECT_EQ(x->getOwner(), nullptr);

    auto shared = MIntegerObjectCollection::Create();
    auto log = EventLog::Watching(shared);
    shared->setItem(MInteger(42), y);
    EXPECT_EQ(y->getOwner(), shared);
    // Events carry the key scalar's text.
    EXPECT_EQ(log->trail(), (std::vector<std::string>{"insert 42"}));
    // A later owner does not take the item over.
    auto second = MIntegerObjectCollection::Create();
    second->setItem(MInteger(1), y);
    EXPECT_EQ(y->getOwner(), shared);
}

TEST(Collection, KeysAreHandedOutAsCopies)
{
    auto collection = lettered({"a"});
    // Changes the key object got through each of three accessors. If one of them gave out the
    // stored key, the entry would no longer be found under "a".
    collection->getKey(0)->setValue("changed");
    collection->getKeys().front()->setValue("changed");
    std::static_pointer_cast<MString>(collection->key(0))->setValue("changed");
    EXPECT_TRUE(collection->hasItemKey(std::string("a")));
    EXPECT_EQ(keysOf(*collection), (MStringList_t{"a"}));

    // Copying a collection copies its entries but not the items: both collections then hold the
    // same object.
    auto copy = MStringObjectCollection::Create(*collection);
    EXPECT_EQ(copy->getItem(std::string("a")), collection->getItem(std::string("a")));
}

TEST(Collection, GenericCollectionsAreRegisteredUnderTheContainerType)
{
    expectRegisteredContainers(
        {
            {MStringObjectCollection::Class(), "MStringObjectCollection", MString::Class()},
            {MIntegerObjectCollection::Class(), "MIntegerObjectCollection", MInteger::Class()},
            {MIndexObjectCollection::Class(), "MIndexObjectCollection", MIndex::Class()},
            {MUUIDObjectCollection::Class(), "MUUIDObjectCollection", MUUID::Class()},
            {MFieldCollection::Class(), "MFieldCollection", MString::Class()},
            {MTypeCollection::Class(), "MTypeCollection", MString::Class()},
        },
        [](const RegisteredContainer& c, const MObject::Shared& object) {
            // The assertion leaves only this lambda when the cast fails, which keeps the lines
            // after it from using a null pointer.
            auto made = ICollection::Cast(object);
            ASSERT_NE(made, nullptr);
            EXPECT_EQ(made->getKeyType(), c.elementType);
            EXPECT_EQ(made->count(), 0u);
        });
}
