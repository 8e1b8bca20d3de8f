/*
 * Drives the positional object vectors and compares their contents, return values, ownership and
 * announcements with exact expectations. Most tests build a vector, attach an EventLog to it, make
 * one edit and then read the log's trail, in which an entry such as "insert 2" gives the kind of
 * change and its position. Edits wrapped in recorded() can be taken back and repeated with undo()
 * and redo(). The log keeps growing until it is cleared, so a test that checks two edits in turn
 * empties it between them.
 */
#include "ContainerProbe.h"

#include "Reflection/MInteger.h"
#include "Reflection/MObjectFactory.h"
#include "Reflection/MObjectVector.h"
#include "Reflection/MScalarVector.h"
#include "Reflection/MString.h"

#include <gtest/gtest.h>

#include <functional>
#include <limits>

using namespace NReflection;
using namespace ContainerProbe;

namespace {

// Each call gives a new object, so comparing pointers is enough to tell items apart.
MObject::Shared item()
{
    return MObject::Create();
}

// Filled before the caller attaches a log, so these additions do not show up in a trail.
std::shared_ptr<MObjectVector> vectorOf(std::initializer_list<MObject::Shared> items)
{
    auto vector = MObjectVector::Create();
    for (const auto& i : items)
        vector->add(i);
    return vector;
}

} // namespace

// Inserting at 5 into an empty vector makes six single insertions, five nulls at 0 to 4 and then x
// at 5. They form one recorded step: a single undo goes back to count 0, not to 5.
TEST(Vector, InsertPastTheEndPadsWithAnnouncedNullItemsAndUndoesWhole)
{
    auto vector = MObjectVector::Create();
    auto log = EventLog::Watching(vector);
    auto x = item();
    recorded(vector, [&] { EXPECT_TRUE(vector->insert(5, x)); });

    ASSERT_EQ(vector->count(), 6u);
    for (uint64_t i = 0; i < 5; ++i)
        EXPECT_EQ(vector->get(i), nullptr);
    EXPECT_EQ(vector->get(5), x);
    EXPECT_EQ(x->getOwner(), vector);
    EXPECT_EQ(log->trail(), (std::vector<std::string>{"insert 0", "insert 1", "insert 2", "insert 3",
                                                      "insert 4", "insert 5"}));
    // The padding is announced with a null item; only the last event carries x.
    EXPECT_EQ(log->events[0].item, nullptr);
    EXPECT_EQ(log->events[5].item, x.get());

    EXPECT_TRUE(undo(vector));
    EXPECT_EQ(vector->count(), 0u);
    EXPECT_TRUE(redo(vector));
    ASSERT_EQ(vector->count(), 6u);
    EXPECT_EQ(vector->get(5), x);
}

// With two items, set(3, x) first inserts nulls at 2 and 3 and then replaces the null at 3. An
// observer therefore sees "insert 3" with null before "set 3" with x, whereas insert announces the
// item itself at its final position.
TEST(Vector, SetPastTheEndGrowsFirstThenReplaces)
{
    auto a = item(), b = item(), x = item(), y = item();
    auto vector = vectorOf({a, b});
    auto log = EventLog::Watching(vector);

    EXPECT_TRUE(vector->set(3, x));
    EXPECT_EQ(vector->count(), 4u);
    EXPECT_EQ(log->trail(), (std::vector<std::string>{"insert 2", "insert 3", "set 3"}));
    EXPECT_EQ(log->events[1].item, nullptr);
    EXPECT_EQ(log->events[2].item, x.get());

    // Emptied so that the next trail holds only the replacement within the vector, which needs no
    // growth.
    log->events.clear();
    EXPECT_TRUE(vector->set(1, y));
    EXPECT_EQ(log->trail(), (std::vector<std::string>{"set 1"}));
    EXPECT_EQ(vector->get(1), y);
    // A replaced item no longer lives in the vector: it is let go.
    EXPECT_EQ(b->getOwner(), nullptr);
    EXPECT_EQ(y->getOwner(), vector);
}

// Each removal is announced under the position the item has at that moment, not its original one.
// From {x, x, y, x} the first removal at 0 leaves {x, y, x}, the second at 0 leaves {y, x}, and
// the last x is then at 1. An observer that mirrors the vector can apply the events one by one.
TEST(Vector, RemoveValueRemovesEveryOccurrenceEachUnderItsPositionThen)
{
    auto x = item(), y = item();
    auto vector = vectorOf({x, x, y, x});
    auto log = EventLog::Watching(vector);
    recorded(vector, [&] { EXPECT_TRUE(vector->removeValue(x)); });
    EXPECT_EQ(log->trail(), (std::vector<std::string>{"remove 0", "remove 0", "remove 1"}));
    EXPECT_EQ(itemsOf(*vector), (std::vector<const MObject*>{y.get()}));

    EXPECT_TRUE(undo(vector));
    // One undo puts all three occurrences back in their old places around y.
    EXPECT_EQ(itemsOf(*vector), (std::vector<const MObject*>{x.get(), x.get(), y.get(), x.get()}));

    log->events.clear();
    // A value that is not held gives false and no event.
    EXPECT_FALSE(vector->removeValue(item()));
    EXPECT_TRUE(log->events.empty());
}

// Clearing differs from removeValue in its announcements: the positions 0, 1, 2 are the original
// ones and do not shift, because the count is still 3 at each event. An observer must not treat
// them as successive removals.
TEST(Vector, ClearRecordsSoThatUndoRestoresTheOrder)
{
    auto a = item(), b = item(), c = item();
    auto vector = vectorOf({a, b, c});
    auto log = EventLog::Watching(vector);
    recorded(vector, [&] { vector->clear(); });

    // Announced front to back while all three are still in place.
    EXPECT_EQ(log->trail(), (std::vector<std::string>{"remove 0", "remove 1", "remove 2"}));
    for (const auto& e : log->events)
        EXPECT_EQ(e.countThen, 3u);
    EXPECT_EQ(log->events[0].item, a.get());
    EXPECT_EQ(log->events[2].item, c.get());
    EXPECT_EQ(vector->count(), 0u);

    EXPECT_TRUE(undo(vector));
    EXPECT_EQ(itemsOf(*vector), (std::vector<const MObject*>{a.get(), b.get(), c.get()}));
    EXPECT_TRUE(redo(vector));
    EXPECT_EQ(vector->count(), 0u);
}

// A move acts as taking the item out and inserting it at the target, so move(0, 3) on {a, b, c}
// first leaves {b, c}, pads position 2 with null and puts a at 3. A swap grows the vector until
// the far position exists: swap(0, 5) gives six entries, with a at 5 and the null from there at 0.
TEST(Vector, MoveAndSwapPadAsInsertAndSetDo)
{
    auto a = item(), b = item(), c = item();
    struct Case
    {
        const char* name;
        std::function<void(MObjectVector&)> edit;
        // Null stands for a padded position.
        std::vector<const MObject*> expected;
    };
    const Case cases[] = {
        {"move(0,2)", [](MObjectVector& v) { EXPECT_TRUE(v.move(0, 2)); }, {b.get(), c.get(), a.get()}},
        {"move(0,3)",
         [](MObjectVector& v) { EXPECT_TRUE(v.move(0, 3)); },
         {b.get(), c.get(), nullptr, a.get()}},
        {"move(2,0)", [](MObjectVector& v) { EXPECT_TRUE(v.moveItem(2, 0)); }, {c.get(), a.get(), b.get()}},
        {"swap(0,2)", [](MObjectVector& v) { EXPECT_TRUE(v.swap(0, 2)); }, {c.get(), b.get(), a.get()}},
        {"swap(0,5)",
         [](MObjectVector& v) { EXPECT_TRUE(v.swapItems(0, 5)); },
         {nullptr, b.get(), c.get(), nullptr, nullptr, a.get()}},
    };
    for (const auto& test : cases) {
        SCOPED_TRACE(test.name);
        // Built anew for each case, so no edit carries over into the next.
        auto vector = vectorOf({a, b, c});
        test.edit(*vector);
        EXPECT_EQ(itemsOf(*vector), test.expected);
    }
}

TEST(Vector, PositionsAtOrPastTheEndAnswerNullOrFalse)
{
    auto vector = vectorOf({item(), item()});
    auto log = EventLog::Watching(vector);
    EXPECT_EQ(vector->get(2), nullptr);
    EXPECT_EQ(vector->key(2), nullptr);
    // The cast selects the overload for positions among those for texts and key objects.
    EXPECT_FALSE(vector->remove(uint64_t(2)));
    EXPECT_FALSE(vector->move(2, 0));
    EXPECT_FALSE(vector->hasIndex(2));
    // An arbitrary start value, to show that a failed lookup leaves the output argument untouched.
    uint64_t position = 99;
    EXPECT_FALSE(vector->index("2", position));
    EXPECT_EQ(position, 99u);
    EXPECT_TRUE(log->events.empty());
    EXPECT_EQ(vector->count(), 2u);
}

TEST(Vector, KeyTextsAndKeyObjectsAreBoundedAndMustParse)
{
    auto a = item(), b = item(), x = item();
    auto vector = vectorOf({a, b});
    // Texts that are no plain position within the vector or just past it are refused, never grown into
    // and never read as position 0.
    for (const char* text :
         {"-1", "+1", "abc", "", " 1", "1 ", "0x1", "3", "18446744073709551615", "99999999999999999999999"}) {
        // With two items the append position is 2, so "3" is already one too far.
        // 18446744073709551615 is the largest uint64_t, and the text after it does not fit into 64
        // bits at all.
        SCOPED_TRACE(text);
        EXPECT_EQ(vector->get(std::string(text)), nullptr);
        EXPECT_FALSE(vector->hasKey(std::string(text)));
        EXPECT_FALSE(vector->set(std::string(text), x));
        EXPECT_FALSE(vector->insert(0, std::string(text), x));
        EXPECT_FALSE(vector->remove(std::string(text)));
    }
    EXPECT_EQ(itemsOf(*vector), (std::vector<const MObject*>{a.get(), b.get()}));

    EXPECT_EQ(vector->get(std::string("1")), b);
    // The keyed insert goes to the key's position, whatever position it is given.
    EXPECT_TRUE(vector->insert(7, std::string("1"), x));
    EXPECT_EQ(vector->get(1), x);
    // Just past the end appends.
    EXPECT_TRUE(vector->set(std::string("3"), x));
    // The vector is now {a, x, b, x}: the keyed insert moved b to 2, and key 3 was the append
    // position.
    EXPECT_EQ(vector->count(), 4u);

    // Key objects are indexes under the same bound; other objects and null are no keys.
    EXPECT_EQ(vector->get(MIndex::Create(uint64_t(2))), b);
    EXPECT_EQ(vector->get(MString::Create("2")), nullptr);
    EXPECT_EQ(vector->get(MObject::Shared()), nullptr);
    // Key 10 is beyond the append position 4 and is refused, where a plain number past the end may
    // pad.
    EXPECT_FALSE(vector->set(MIndex::Create(uint64_t(10)), x));
    EXPECT_FALSE(vector->hasKey(MString::Create("0")));
    EXPECT_TRUE(vector->remove(MIndex::Create(uint64_t(0))));
    EXPECT_EQ(vector->count(), 3u);
}

TEST(Vector, NumericPositionsThatCannotBeStoredChangeNothing)
{
    auto vector = vectorOf({item()});
    auto log = EventLog::Watching(vector);
    auto x = item();
    // The largest value wraps to 0 when one is added, so a count computed as position + 1 would
    // look valid. With one item held, inserting at MaxPadding + 2 would need MaxPadding + 1 nulls,
    // one more than the limit.
    const uint64_t huge[] = {std::numeric_limits<uint64_t>::max(), std::numeric_limits<uint64_t>::max() - 1,
                             uint64_t(1) << 40, MObjectVector::MaxPadding + 2};
    for (uint64_t position : huge) {
        SCOPED_TRACE(position);
        EXPECT_FALSE(vector->set(position, x));
        EXPECT_FALSE(vector->insert(position, x));
        EXPECT_FALSE(vector->swap(0, position));
    }
    // Kept to show that a refused move leaves the item in its place instead of taking it out
    // first.
    auto held = vector->get(0);
    EXPECT_FALSE(vector->move(0, std::numeric_limits<uint64_t>::max()));
    EXPECT_FALSE(vector->move(0, uint64_t(1) << 40));
    EXPECT_EQ(vector->count(), 1u);
    EXPECT_EQ(vector->get(0), held);
    EXPECT_TRUE(log->events.empty());
    // A refused item must not be left with an owner that does not hold it.
    EXPECT_EQ(x->getOwner(), nullptr);
}

TEST(Vector, ItemsOfAnotherClassAreRefusedAndNeverFound)
{
    auto strings = MStringVector::Create();
    auto number = MInteger::Create(7);
    EXPECT_FALSE(strings->add(number));
    EXPECT_FALSE(strings->insert(0, number));
    EXPECT_FALSE(strings->set(0, number));
    EXPECT_FALSE(strings->set(std::string("0"), number));
    EXPECT_EQ(strings->count(), 0u);
    EXPECT_EQ(number->getOwner(), nullptr);

    // A null item is held, but an object that cannot be held is not taken for it.
    EXPECT_TRUE(strings->add(nullptr));
    EXPECT_FALSE(strings->hasValue(number));
    EXPECT_FALSE(strings->removeValue(number));
    uint64_t position = 5;
    EXPECT_FALSE(strings->findIndex(number, position));
    EXPECT_EQ(strings->count(), 1u);

    EXPECT_TRUE(strings->add(MString::Create("a")));
    EXPECT_EQ(strings->getValueType(), MString::Class());
    EXPECT_EQ(strings->getKeyType(), MIndex::Class());

    // The element class sets the limit: a vector of MObject takes the very number refused above,
    // and a string beside it.
    auto anything = MObjectVector::Create();
    EXPECT_TRUE(anything->add(number));
    EXPECT_TRUE(anything->add(MString::Create("b")));
}

TEST(Vector, UnsharedVectorChangesSilently)
{
    // Made with make_shared instead of Create, the vector still adds and pads, but it does not
    // become the owner of its items.
    auto vector = std::make_shared<MObjectVector>();
    auto x = item();
    EXPECT_TRUE(vector->add(x));
    EXPECT_TRUE(vector->set(3, x));
    EXPECT_EQ(x->getOwner(), nullptr);
    EXPECT_EQ(vector->count(), 4u);
}

TEST(Vector, ItemQueries)
{
    auto a = item(), x = item();
    // Null entries count as items but not as valid ones, and they can be searched for.
    auto nulls = vectorOf({nullptr, nullptr});
    EXPECT_TRUE(nulls->hasItems());
    EXPECT_FALSE(nulls->hasValidItems());
    EXPECT_TRUE(nulls->hasValue(nullptr));

    auto vector = vectorOf({a, nullptr});
    EXPECT_EQ(itemsOf(*vector), (std::vector<const MObject*>{a.get(), nullptr}));
    EXPECT_EQ(vector->strKeys(), (MStringList_t{"0", "1"}));
    // Position 1 holds null and still counts as copyable; position 2 does not exist.
    EXPECT_TRUE(vector->isCopyableItem(uint64_t(1)));
    EXPECT_FALSE(vector->isCopyableItem(uint64_t(2)));
    EXPECT_FALSE(vector->isWeakItem(uint64_t(0)));

    auto log = EventLog::Watching(vector);
    // The refused duplicate announces nothing, so the trail below holds only x at position 2.
    EXPECT_FALSE(vector->addUnique(a));
    EXPECT_TRUE(vector->addUnique(x));
    EXPECT_EQ(log->trail(), (std::vector<std::string>{"insert 2"}));
}

TEST(Vector, DuplicateKeepsPositionsOfCopiedItems)
{
    auto a = item();
    auto uncopyable = item();
    uncopyable->setIsCopyable(false);

    // A null is copied only where a later item needs it to keep its position: {a, null} becomes
    // {a}, while {null, a} stays as it is. Without deep copying, the duplicate holds the same a.
    auto first = std::static_pointer_cast<MObjectVector>(vectorOf({a, nullptr})->duplicate(false));
    EXPECT_EQ(itemsOf(*first), (std::vector<const MObject*>{a.get()}));

    auto second = std::static_pointer_cast<MObjectVector>(vectorOf({nullptr, a})->duplicate(false));
    EXPECT_EQ(itemsOf(*second), (std::vector<const MObject*>{nullptr, a.get()}));

    // An item that may not be copied leaves a null in its place, so a's copy is still at 2. That
    // copy is a new object owned by the duplicate.
    auto deep = std::static_pointer_cast<MObjectVector>(vectorOf({uncopyable, nullptr, a})->duplicate(true));
    ASSERT_EQ(deep->count(), 3u);
    EXPECT_EQ(deep->get(0), nullptr);
    EXPECT_NE(deep->get(2), nullptr);
    EXPECT_NE(deep->get(2), a);
    EXPECT_EQ(deep->get(2)->getOwner(), deep);

    auto empty = MObjectVector::Create()->duplicate(true);
    ASSERT_NE(empty, nullptr);
    EXPECT_EQ(empty->getType(), MObjectVector::Class());
}

TEST(Vector, WeakVectorNeitherOwnsNorKeepsItsItems)
{
    auto vector = MWeakObjectVector::Create();
    auto log = EventLog::Watching(vector);
    auto kept = item();
    {
        // The vector holds no reference that keeps this object alive, so it dies at the end of the
        // block. Its entry stays and reads as null, and the count remains 2 until the entry is
        // removed.
        auto gone = item();
        EXPECT_TRUE(vector->add(kept));
        EXPECT_TRUE(vector->add(gone));
        EXPECT_EQ(gone->getOwner(), nullptr);
    }
    EXPECT_EQ(kept->getOwner(), nullptr);
    EXPECT_TRUE(vector->isWeakItem(uint64_t(0)));
    EXPECT_EQ(vector->count(), 2u);
    EXPECT_EQ(vector->get(1), nullptr);
    EXPECT_TRUE(vector->hasLiveItem());
    // Changes of a weak vector never climb to an owner.
    EXPECT_TRUE(log->events.empty());

    // Removing a null removes the dead entry.
    EXPECT_TRUE(vector->removeItemValue(nullptr));
    EXPECT_EQ(vector->count(), 1u);
    EXPECT_TRUE(vector->removeValue(kept));
    EXPECT_FALSE(vector->hasLiveItem());
}

TEST(Vector, TypeVectorAppendsOnlyTypesItLacks)
{
    auto types = MTypeVector::Create();
    types->add(MString::Class());
    auto more = MTypeVector::Create();
    more->add(MString::Class());
    more->add(MIndex::Class());
    // The string type is in both lists and is skipped; only the index type is added, which makes
    // two.
    types->appendTypes(more);
    EXPECT_EQ(types->count(), 2u);
    EXPECT_TRUE(types->containsType(MIndex::Class()));
}

TEST(Vector, ConcreteVectorsAreRegisteredUnderTheContainerType)
{
    expectRegisteredContainers(
        {
            {MObjectVector::Class(), "MObjectVector", MObject::Class()},
            {MStringVector::Class(), "MStringVector", MString::Class()},
            {MIntegerVector::Class(), "MIntegerVector", MInteger::Class()},
            {MIndexVector::Class(), "MIndexVector", MIndex::Class()},
            {MUUIDVector::Class(), "MUUIDVector", MUUID::Class()},
            {MPoint2DVector::Class(), "MPoint2DVector", MPoint2D::Class()},
            {MWeakObjectVector::Class(), "MWeakObjectVector", MObject::Class()},
            {MTypeVector::Class(), "MTypeVector", MType::Class()},
        },
        [](const RegisteredContainer& c, const MObject::Shared& made) {
            // ASSERT leaves only this function, so a failed row does not by itself end the check
            // of the others.
            ASSERT_NE(made, nullptr);
            EXPECT_TRUE(made->isShared());
            EXPECT_EQ(made->getType(), c.type);
            auto vector = IVector::Cast(made);
            ASSERT_NE(vector, nullptr);
            EXPECT_EQ(vector->getValueType(), c.elementType);
        });
}
