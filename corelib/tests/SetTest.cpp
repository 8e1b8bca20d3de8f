/*
 * Tests sets of reflected objects, which tell members apart by identity and keep them in the order
 * of their addresses. A position is a rank in that order, so an insertion can shift it, while the
 * text key of a member is its address. An EventLog attached to a set collects what the set
 * announces, and a change wrapped in recorded can be taken back with undo and repeated with redo.
 * Other cases cover ownership, refusal of foreign classes and copying.
 */
#include "ContainerProbe.h"

#include "Reflection/MInteger.h"
#include "Reflection/MObjectFactory.h"
#include "Reflection/MObjectSet.h"
#include "Reflection/MScalarSet.h"
#include "Reflection/MTypeSet.h"

#include <gtest/gtest.h>

#include <algorithm>

using namespace NReflection;
using namespace ContainerProbe;

namespace {

MObject::Shared item()
{
    return MObject::Create();
}

// Members are ordered by address, which differs from run to run: tests compare against that order.
std::vector<const MObject*> byAddress(std::vector<const MObject*> objects)
{
    // Compared as addresses through MPointer, since the language leaves the result of "<" on
    // pointers to unrelated objects unspecified.
    std::sort(objects.begin(), objects.end(),
              [](const MObject* a, const MObject* b) { return MPointer::address(a) < MPointer::address(b); });
    return objects;
}

} // namespace

// Equal texts do not make equal members: first and second both go in, and a third string "same" is
// not found. insertValue also answers true for an object that is already a member, so the three
// true answers leave a count of 2. Its result tells whether the object was accepted, not whether
// the set grew.
TEST(Set, MembershipIsIdentity)
{
    auto strings = MStringSet::Create();
    auto first = MString::Create("same"), second = MString::Create("same");
    EXPECT_TRUE(strings->insertValue(first));
    EXPECT_TRUE(strings->insertValue(second));
    EXPECT_TRUE(strings->insertValue(first));
    EXPECT_EQ(strings->count(), 2u);
    EXPECT_TRUE(strings->hasValue(second));
    EXPECT_FALSE(strings->hasValue(MString::Create("same")));
    EXPECT_FALSE(strings->insertValue(nullptr));
    EXPECT_FALSE(strings->hasValue(nullptr));
}

TEST(Set, PositionsAreRanksInAddressOrder)
{
    auto set = MObjectSet::Create();
    auto a = item(), b = item(), c = item();
    for (const auto& member : {c, a, b})
        set->insertValue(member);
    const auto expected = byAddress({a.get(), b.get(), c.get()});
    EXPECT_EQ(itemsOf(*set), expected);
    // The cast selects the overload by position; a bare 0 could also be taken for a null pointer.
    EXPECT_EQ(set->get(uint64_t(0)).get(), expected[0]);
    // Three members have the ranks 0 to 2. The first rank past the end gives null rather than an
    // exception.
    EXPECT_EQ(set->get(uint64_t(3)), nullptr);
    EXPECT_EQ(set->key(uint64_t(3)), nullptr);
    EXPECT_TRUE(set->isCopyableItem(uint64_t(2)));
    EXPECT_FALSE(set->isCopyableItem(uint64_t(3)));
}

TEST(Set, InsertAndRepeatAreRecordedAndAnnounced)
{
    auto set = MObjectSet::Create();
    auto log = EventLog::Watching(set);
    auto a = item(), b = item(), c = item(), d = item();
    for (const auto& member : {a, b, c})
        set->insertValue(member);
    // Drops the events of the first three insertions, so that what follows belongs to one call.
    log->events.clear();

    EXPECT_TRUE(set->insertValue(d));
    ASSERT_EQ(log->events.size(), 1u);
    EXPECT_EQ(log->events[0].kind, "insert");
    // The position is the count before the insertion, not the rank: it is 3 wherever the address
    // of d falls among the others.
    EXPECT_EQ(log->events[0].position, 3u);
    EXPECT_EQ(log->events[0].key, d->getStringId());
    EXPECT_EQ(d->getOwner(), set);

    log->events.clear();
    // A repeated insertion leaves the count alone but is still announced, as "set" and not as
    // "insert".
    EXPECT_TRUE(set->insertValue(d));
    ASSERT_EQ(log->events.size(), 1u);
    EXPECT_EQ(log->events[0].kind, "set");
    EXPECT_EQ(set->count(), 4u);
}

TEST(Set, AddressTextsAndKeyObjectsFindMembers)
{
    auto set = MObjectSet::Create();
    auto a = item(), b = item();
    set->insertValue(a);
    set->insertValue(b);
    for (const auto& text : set->strKeys()) {
        SCOPED_TRACE(text);
        auto member = set->get(text);
        ASSERT_NE(member, nullptr);
        EXPECT_EQ(member->getStringId(), text);
        EXPECT_TRUE(set->hasKey(text));
        // Starts at 9, a rank that a set of two does not have, so an index call that left it
        // untouched would make the get below fail.
        uint64_t position = 9;
        EXPECT_TRUE(set->index(text, position));
        EXPECT_EQ(set->get(position), member);
    }
    // None of these is the address of a member. Lookup and removal answer null or false for
    // malformed texts too, without throwing.
    for (const char* text : {"abc", "", "0x", "0x0", "12"}) {
        SCOPED_TRACE(text);
        EXPECT_EQ(set->get(std::string(text)), nullptr);
        EXPECT_FALSE(set->hasKey(std::string(text)));
        EXPECT_FALSE(set->remove(std::string(text)));
    }

    // Two calls give two key objects for the same member, so a key is matched by what it holds and
    // not by its own identity.
    auto key = set->key(0);
    EXPECT_NE(key, set->key(0));
    EXPECT_TRUE(set->hasKey(key));
    // Fetched before the removal, because its id is needed for the expected event and the key
    // finds nothing afterwards.
    auto member = set->get(key);
    auto log = EventLog::Watching(set);
    EXPECT_TRUE(set->remove(key));
    EXPECT_EQ(log->trail(), (std::vector<std::string>{"remove " + member->getStringId()}));
    EXPECT_FALSE(set->hasValue(member));
    // Other objects are no keys.
    EXPECT_EQ(set->get(MString::Create(set->strKeys().at(0))), nullptr);
    EXPECT_FALSE(set->remove(MObject::Shared()));
}

TEST(Set, ScalarMembersAreRecordedUnderTheirAddressSoUndoFindsThem)
{
    auto strings = MStringSet::Create();
    auto log = EventLog::Watching(strings);
    auto text = MString::Create("value");
    recorded(strings, [&] { strings->insertValue(text); });
    // The event names the member by its text, but the record by its address.
    EXPECT_EQ(log->trail(), (std::vector<std::string>{"insert value"}));
    // A lookup by text takes addresses only. An undo that went by the name in the event would
    // therefore miss the member.
    EXPECT_EQ(strings->get(std::string("value")), nullptr);
    EXPECT_TRUE(undo(strings));
    EXPECT_EQ(strings->count(), 0u);
    EXPECT_TRUE(redo(strings));
    EXPECT_TRUE(strings->hasValue(text));

    // The same in the other direction: undo has to bring back this very object, as hasValue would
    // not accept another string with the same text.
    recorded(strings, [&] { strings->removeValue(text); });
    EXPECT_EQ(strings->count(), 0u);
    EXPECT_TRUE(undo(strings));
    EXPECT_TRUE(strings->hasValue(text));
}

TEST(Set, ClearOfASharedSetIsRecordedAndAnnounced)
{
    auto set = MObjectSet::Create();
    auto a = item(), b = item(), c = item();
    for (const auto& member : {a, b, c})
        set->insertValue(member);
    auto log = EventLog::Watching(set);
    recorded(set, [&] { set->clear(); });
    // One event per member, and each is sent while all three are still in the set. A listener that
    // asks for the count during the clear sees 3, not a falling number.
    EXPECT_EQ(log->events.size(), 3u);
    for (const auto& e : log->events)
        EXPECT_EQ(e.countThen, 3u);
    EXPECT_EQ(set->count(), 0u);
    // The former members are let go, and owned again when undo brings them back.
    EXPECT_EQ(a->getOwner(), nullptr);
    // A single undo restores all three members, so the clear is recorded as one step.
    EXPECT_TRUE(undo(set));
    EXPECT_EQ(itemsOf(*set), byAddress({a.get(), b.get(), c.get()}));
    EXPECT_EQ(a->getOwner(), set);
}

TEST(Set, SetAndInsertPlaceTheObjectByItsAddress)
{
    auto set = MObjectSet::Create();
    auto a = item(), b = item(), x = item(), y = item();
    set->insertValue(a);
    set->insertValue(b);
    // Neither the text key nor the position 77 has a say in the place, and a position far past the
    // end is no reason to refuse.
    EXPECT_TRUE(set->set(std::string("ignored"), x));
    EXPECT_TRUE(set->insert(77, MString::Create("ignored"), y));
    EXPECT_EQ(set->count(), 4u);

    // By position: the member at that rank goes, the object comes in; null only removes.
    auto first = set->get(uint64_t(0));
    EXPECT_TRUE(set->set(uint64_t(0), nullptr));
    EXPECT_FALSE(set->hasValue(first));
    EXPECT_EQ(set->count(), 3u);
    // After the removal the ranks are 0 to 2, so 3 is refused and x is not added, even if x was
    // the member just removed.
    EXPECT_FALSE(set->set(uint64_t(3), x));
    EXPECT_EQ(set->count(), 3u);
}

TEST(Set, ObjectsOfAnotherClassAreRefusedBeforeAnythingChanges)
{
    auto integers = MIntegerSet::Create();
    auto one = MInteger::Create(1);
    integers->insertValue(one);
    auto text = MString::Create("1");
    EXPECT_FALSE(integers->insertValue(text));
    EXPECT_FALSE(integers->add(text));
    EXPECT_FALSE(integers->set(std::string("x"), text));
    // Setting by position replaces the member at that rank. The class has to be checked before the
    // old member goes, or the refused call would still cost the set its only member.
    EXPECT_FALSE(integers->set(uint64_t(0), text));
    EXPECT_TRUE(integers->hasValue(one));
    EXPECT_FALSE(integers->removeValue(text));
    EXPECT_EQ(integers->count(), 1u);
    // A refused object must not be left with the set as its owner.
    EXPECT_EQ(text->getOwner(), nullptr);
}

// A set made with make_shared holds members without becoming their owner, so it can collect
// objects that belong elsewhere. A set from Create takes ownership, even of an object that is
// already in another set.
TEST(Set, UnsharedSetAdoptsNothing)
{
    auto visited = std::make_shared<MObjectSet>();
    auto a = item();
    EXPECT_TRUE(visited->insertValue(a));
    EXPECT_EQ(a->getOwner(), nullptr);
    auto shared = MObjectSet::Create();
    shared->insertValue(a);
    EXPECT_EQ(a->getOwner(), shared);
}

TEST(Set, SetsAreRegisteredUnderTheContainerType)
{
    expectRegisteredContainers(
        {
            {MObjectSet::Class(), "MObjectSet", MObject::Class()},
            {MTypeSet::Class(), "MTypeSet", MType::Class()},
            {MStringSet::Class(), "MStringSet", MString::Class()},
            {MIntegerSet::Class(), "MIntegerSet", MInteger::Class()},
            {MIndexSet::Class(), "MIndexSet", MIndex::Class()},
            {MUUIDSet::Class(), "MUUIDSet", MUUID::Class()},
        },
        [](const RegisteredContainer& c, const MObject::Shared& object) {
            // A set reports MIndex as its key type whatever it holds, and only the value type
            // follows the row. ASSERT_NE leaves just the lambda, which is enough to keep a null
            // from being dereferenced below.
            auto made = ISet::Cast(object);
            ASSERT_NE(made, nullptr);
            EXPECT_EQ(made->getKeyType(), MIndex::Class());
            EXPECT_EQ(made->getValueType(), c.elementType);
        });
}

// A copy of a set starts empty: members come only through insertions, which own, record and announce.
TEST(Set, ACopyStartsEmpty)
{
    auto set = MObjectSet::Create();
    auto a = item();
    set->insertValue(a);
    // An object names one owner. If the members were copied along, a would be in two sets while
    // its owner stayed the first.
    MObjectSet copy(*set);
    EXPECT_EQ(copy.count(), 0u);
    EXPECT_EQ(set->count(), 1u);
    EXPECT_EQ(a->getOwner(), set);
}
