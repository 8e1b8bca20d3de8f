/*
 * Exercises the undo and redo history that the transaction manager keeps for trees of owned
 * objects. A test builds a tree, changes it between beginTransaction and endTransaction, then
 * calls rollbackTransaction (undo) and commitTransaction (redo) and compares the tree with what it
 * was. A changed object finds its history by climbing owner links to an object that has a stack,
 * so ownership decides where a change is recorded, and several tests are about owners alone. The
 * manager is one shared instance, so the fixture keeps the roots it is given alive and clears
 * their histories after the test. Two helper types watch from inside: a root that counts
 * notifications and an object that counts type queries.
 */
#include "Process/MIntegerParameter.h"
#include "Process/MProcessPriority.h"
#include "Reflection/ClassDefinition.h"
#include "Reflection/MEntity.h"
#include "Reflection/MFieldCollection.h"
#include "Reflection/MObjectFactory.h"
#include "Reflection/MObjectMap.h"
#include "Reflection/MObjectSet.h"
#include "Reflection/MObjectVector.h"
#include "Reflection/MStringList.h"
#include "Reflection/MTransactionManager.h"
#include "Reflection/MTransactionStack.h"
#include "Reflection/MTypeCollection.h"
#include "Reflection/MUUID.h"
#include "Reflection/MValueList.h"
#include "Serialization/MSerializerOptions.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cmath>
#include <functional>
#include <future>
#include <limits>
#include <new>
#include <string>
#include <thread>
#include <vector>

using namespace NReflection;

namespace TransactionChecks {

using namespace NReflection;

// Each row gives a storage kind, a field name and a class, and the same list feeds both the class
// declaration and its definition, so the two cannot drift apart. The tests use setTextValue and
// its like for SCALAR rows and setWords and its like for OBJECT rows. A new row of a comparable
// value also has to be named in scalarFields, further down, to be covered by the test of edits
// that change nothing.
#define ValueHolder_FIELDS(F, C)                                                                             \
    F(C, SCALAR, Text, MString)                                                                              \
    F(C, SCALAR, Whole, MInteger)                                                                            \
    F(C, SCALAR, Big, MLong)                                                                                 \
    F(C, SCALAR, Real, MDouble)                                                                              \
    F(C, SCALAR, Single, MFloat)                                                                             \
    F(C, SCALAR, Flag, MBoolean)                                                                             \
    F(C, SCALAR, Position, MIndex)                                                                           \
    F(C, SCALAR, Amount, MSize)                                                                              \
    F(C, SCALAR, Colour, MColor)                                                                             \
    F(C, SCALAR, Box, MRectangle)                                                                            \
    F(C, SCALAR, Point, MPoint2D)                                                                            \
    F(C, SCALAR, Spot, MPoint3D)                                                                             \
    F(C, SCALAR, Release, MVersion)                                                                          \
    F(C, OBJECT, Words, MStringList)                                                                         \
    F(C, OBJECT, Reals, MDoubleList)                                                                         \
    F(C, OBJECT, Points, MPoint2DList)                                                                       \
    F(C, OBJECT, Child, MObject)                                                                             \
    F(C, OBJECT, Empty, MObject)                                                                             \
    F(C, OBJECT, Items, MObjectVector)                                                                       \
    F(C, OBJECT, Named, MStringObjectMap)                                                                    \
    F(C, OBJECT, Keyed, MStringObjectCollection)                                                             \
    F(C, OBJECT, Bag, MObjectSet)                                                                            \
    F(C, WEAK, Peer, MObject)

// A field of every scalar class and of list scalars, object fields, each kind of container and a
// reference.
class ValueHolder : public MCompound
{
    ZAVREK_CLASS(ValueHolder, MCompound, ValueHolder_FIELDS)
};

// Peer is marked as a reference here, at type set-up. The tests point it at the entity that Child
// already holds, so one object is reached through an owning field and a referring one.
ZAVREK_DEFINE_CLASS(ValueHolder, "MCompound", ValueHolder_FIELDS,
                    type->getFieldDef("Peer")->setIsReferenceValue(true);)

template <class List> std::shared_ptr<List> listOf(const typename List::ValueType& values)
{
    // List cannot be deduced from the parameter, since ValueType is a nested type, so callers name
    // it, as in listOf<MStringList>({"a", "b"}). In return the braces convert straight to that
    // list's value type. Each call makes a new list object, which lets a test store an equal value
    // under another identity.
    auto list = List::Create();
    list->setValue(values);
    return list;
}

} // namespace TransactionChecks

namespace {

// One manager serves all the tests, so a history that a test leaves on a living root would still
// be there for the next test.
const MTransactionManager::Shared& manager()
{
    return MTransactionManager::Singleton();
}

// The name is set while the entity has no owner and therefore no history to reach. Calling this
// inside an edit adds nothing to the recorded actions; just the insertion that follows does.
MEntity::Shared entityNamed(const std::string& name)
{
    auto entity = MEntity::Create();
    entity->setNameValue(name);
    return entity;
}

// A root that counts the changes reaching it through the owner chain and can act inside a notification.
class ObservedVector : public MObjectVector
{
public:
    static std::shared_ptr<ObservedVector> make()
    {
        // A subclass made here directly needs the two steps below before use, the same two that
        // the test with its own storage performs after its placement new.
        auto vector = std::make_shared<ObservedVector>();
        vector->setIsShared(true);
        vector->initialize();
        return vector;
    }
    bool handleChange(const MObject::Shared&, const MObject::Shared&, const std::string& key,
                      const MObject::Shared&) override
    {
        // The key is noted before the callback runs. A callback that changes another object of the
        // tree comes back into this method, so callbacks carry their own flag against running
        // twice.
        changedKeys.push_back(key);
        if (onChange)
            onChange();
        return false;
    }
    bool handleInsert(const MObject::Shared&, const MObject::Shared&, uint64_t, const std::string&,
                      const MObject::Shared&) override
    {
        ++inserts;
        return false;
    }
    bool handleRemove(const MObject::Shared&, const MObject::Shared&, const std::string&,
                      const MObject::Shared&) override
    {
        ++removes;
        return false;
    }

    // Keys in the order the notifications came, repeats included. Building a tree notifies as
    // well, so tests clear this just before the step they measure.
    std::vector<std::string> changedKeys;
    // These two counters run from the creation of the root, so a test either resets them or
    // compares with a value taken earlier: two items added during set-up already make inserts 2.
    int inserts = 0;
    int removes = 0;
    // May be empty, and is then skipped. Callbacks capture locals of the test by reference while
    // the fixture keeps the root alive beyond the test body, so tests set this back to nullptr
    // once the replay is over.
    std::function<void()> onChange;
};

// Counts every getType call: the stack look-up must get by with bits and owner links.
std::atomic<int> typeQueries{0};
class TypeCountingObject : public MObject
{
public:
    std::shared_ptr<MType> getType() const override
    {
        // The count is raised and the base class answers, so the object behaves as a plain MObject
        // and a test can put it anywhere in an owner chain.
        ++typeQueries;
        return MObject::getType();
    }
};

// Writes a vector as text, so that one comparison checks members and order together. Each item is
// followed by a comma, and a null item or one that is no entity shows as a dash: the entities a
// and b with a null between them give "a,-,b,".
std::string names(const MObjectVector::Shared& vector)
{
    std::string out;
    for (const auto& item : vector->getItems()) {
        auto entity = MEntity::Cast(item);
        out += (entity ? entity->getNameValue() : std::string("-")) + ",";
    }
    return out;
}

// The same for keys, in the order the container reports them. The collections tested here keep
// insertion order, so zeta, alpha, mid gives "zeta,alpha,mid,", and a key restored at the wrong
// place shows up. Taking the interface lets one helper read both object and field collections.
std::string keys(IContainer& container)
{
    std::string out;
    for (const auto& key : container.strKeys())
        out += key + ",";
    return out;
}

// Each test works on trees of its own. The helpers below are static where they need just the
// manager, and root() is the one that leaves something behind for TearDown.
class TransactionTest : public ::testing::Test
{
protected:
    // As at start-up: every type a test stores is registered before the first edit, so that the field
    // type checks of replayed sets can find it.
    static void SetUpTestSuite()
    {
        MObjectFactory::Singleton()->defineTypes();
        MString::Class();
        MIndex::Class();
        MField::Class();
        MObjectVector::Class();
        MStringObjectCollection::Class();
        MFieldCollection::Class();
    }

    void TearDown() override
    {
        // clearTransactions takes a raw pointer. It is valid here because m_roots still owns the
        // objects: googletest calls TearDown before the fixture's members are destroyed.
        for (const auto& root : m_roots)
            manager()->clearTransactions(root.get());
    }

    // Wrap the creation of an object in this call when it is to be the root of a history. The
    // argument comes back with its static type, so an ObservedVector keeps its counters within
    // reach.
    template <class T> std::shared_ptr<T> root(std::shared_ptr<T> object)
    {
        m_roots.push_back(object);
        return object;
    }

    // One bracketed edit, as a command makes it.
    static bool edit(const MObject::Shared& root, const std::function<void()>& change, int64_t identifier = 7)
    {
        // A refused begin, for a null or non-transactionable root or while another transaction is
        // open, gives false and the change does not run. True tells that the bracket opened and
        // closed, not that a step was made: an edit that records nothing answers true as well.
        // Begin and end must be given the same identifier, or the transaction stays open.
        if (!manager()->beginTransaction(root, identifier))
            return false;
        change();
        return manager()->endTransaction(root, identifier);
    }

    // Gives the history that changes of this object would go to, which may belong to an owner
    // further up. It is null when no object on the chain has a stack.
    static MTransactionStack::Shared stackOf(const MObject::Shared& root)
    {
        return MTransactionStack::Cast(manager()->getTransactionStack(root));
    }

    // Counts the actions of the current transaction: the open one, or else the last one that is
    // applied. It gives 0 without a stack or with everything undone. After an edit that recorded
    // nothing it still counts the step before, so a 0 shows that nothing was recorded just in a
    // history that was empty.
    static uint64_t actionCount(const MObject::Shared& root)
    {
        auto stack = stackOf(root);
        auto transaction = stack ? stack->getCurrentTransaction() : nullptr;
        return transaction ? transaction->getActions()->getItemCount() : 0;
    }

    // Holding the roots also keeps their addresses from being reused by another object while their
    // histories exist.
    std::vector<MObject::Shared> m_roots;
};

// Follows one step through its whole life. The position is the index of the last applied
// transaction: 0 after the edit, NoCurrent after the undo, 0 again after the redo. A call past
// either end answers false and changes nothing.
TEST_F(TransactionTest, FieldSetIsUndoneAndRedone)
{
    auto model = root(MObjectVector::Create());
    auto entity = entityNamed("old");
    model->addItem(entity);
    // The insertion above was made outside a bracket, so it went ahead without becoming a step.
    EXPECT_FALSE(manager()->canRollbackTransaction(model));

    ASSERT_TRUE(edit(model, [&] { entity->setNameValue("new"); }));
    auto stack = stackOf(model);
    ASSERT_TRUE(stack);
    EXPECT_TRUE(manager()->canRollbackTransaction(model));
    EXPECT_FALSE(manager()->canCommitTransaction(model));

    EXPECT_TRUE(manager()->rollbackTransaction(model));
    EXPECT_EQ(entity->getNameValue(), "old");
    EXPECT_EQ(stack->getCurrentValue(), MTransactionStack::NoCurrent);
    EXPECT_FALSE(manager()->canRollbackTransaction(model));
    EXPECT_FALSE(manager()->rollbackTransaction(model));
    EXPECT_TRUE(manager()->canCommitTransaction(model));

    EXPECT_TRUE(manager()->commitTransaction(model));
    EXPECT_EQ(entity->getNameValue(), "new");
    EXPECT_EQ(stack->getCurrentValue(), 0u);
    EXPECT_FALSE(manager()->commitTransaction(model));
    // isRecording does not ask whether an edit is open. It is true here with every bracket closed
    // and turns false while a replay runs.
    EXPECT_TRUE(manager()->isRecording(model));
}

// Three changes of one entity in one edit are kept as three actions, not merged. Undo has to run
// newest first: "third" goes back to "second" and that to "first". Run oldest first, the name
// would end as "second".
TEST_F(TransactionTest, LaterChangesOfOneItemAreTakenBackFirst)
{
    auto model = root(MObjectVector::Create());
    auto entity = entityNamed("first");
    model->addItem(entity);
    ASSERT_TRUE(edit(model, [&] {
        entity->setNameValue("second");
        // The generic setter by field name must record just as the typed setters around it do.
        entity->setField("Name", MString::Create("third"));
        entity->setDescriptionValue("described");
    }));
    EXPECT_EQ(actionCount(model), 3u);
    ASSERT_TRUE(manager()->rollbackTransaction(model));
    EXPECT_EQ(entity->getNameValue(), "first");
    // The description was unset before the edit, so undo has to bring back no object at all, not
    // an empty text.
    EXPECT_FALSE(entity->getDescription());
    ASSERT_TRUE(manager()->commitTransaction(model));
    EXPECT_EQ(entity->getNameValue(), "third");
    EXPECT_EQ(entity->getDescriptionValue(), "described");
}

// An action has to carry the position as well as the item. Inserting x at 2 in a,b,c,d gives
// a,b,x,c,d; undo takes it out and redo must put it back at 2, not at the end.
TEST_F(TransactionTest, VectorInsertAndRemovalAreUndoneAtTheirPositions)
{
    auto model = root(MObjectVector::Create());
    for (const char* name : {"a", "b", "c", "d"})
        model->addItem(entityNamed(name));
    auto inserted = entityNamed("x");

    ASSERT_TRUE(edit(model, [&] { model->insertItem(2, inserted); }));
    EXPECT_EQ(names(model), "a,b,x,c,d,");
    ASSERT_TRUE(manager()->rollbackTransaction(model));
    EXPECT_EQ(names(model), "a,b,c,d,");
    ASSERT_TRUE(manager()->commitTransaction(model));
    EXPECT_EQ(names(model), "a,b,x,c,d,");
    // Compares pointers: redo puts the recorded object back, not a copy, so references held
    // elsewhere stay good.
    EXPECT_EQ(model->getItem(2), inserted);

    // The redo above left a,b,x,c,d, so index 1 is b. Its removal is a second step on top of the
    // insertion, and the single undo below touches that step alone.
    auto removed = model->getItem(1);
    ASSERT_TRUE(edit(model, [&] { model->removeItem(1); }));
    EXPECT_EQ(names(model), "a,x,c,d,");
    ASSERT_TRUE(manager()->rollbackTransaction(model));
    EXPECT_EQ(names(model), "a,b,x,c,d,");
    EXPECT_EQ(model->getItem(1), removed);
}

// Alpha sits between zeta and mid in insertion order. Undo must restore the key, the object and
// the middle position; appending it would give zeta,mid,alpha.
TEST_F(TransactionTest, CollectionRemovalIsUndoneUnderItsKeyAndPosition)
{
    auto items = root(MStringObjectCollection::Create());
    for (const char* key : {"zeta", "alpha", "mid"})
        items->setItem(std::string(key), entityNamed(key));
    auto alpha = items->getItem(std::string("alpha"));

    ASSERT_TRUE(edit(items, [&] { items->removeItem(std::string("alpha")); }));
    EXPECT_EQ(keys(*items), "zeta,mid,");
    ASSERT_TRUE(manager()->rollbackTransaction(items));
    EXPECT_EQ(keys(*items), "zeta,alpha,mid,");
    EXPECT_EQ(items->getItem(std::string("alpha")), alpha);
    ASSERT_TRUE(manager()->commitTransaction(items));
    EXPECT_EQ(keys(*items), "zeta,mid,");
}

// The containers record the removals of a clear last position first; undoing them newest first must
// give the original order back, not its reverse.
TEST_F(TransactionTest, UndoingAClearRestoresTheOriginalOrder)
{
    {
        auto items = root(MStringObjectCollection::Create());
        for (const char* key : {"zeta", "alpha", "mid", "beta"})
            items->setItem(std::string(key), entityNamed(key));
        // Holds the objects themselves, so the comparison after the undo checks identity and order
        // at once.
        const auto before = items->getValues();
        // The removals are recorded as beta at 3, mid at 2, alpha at 1 and zeta at 0. Undone
        // newest first, zeta goes in at 0, then alpha at 1, mid at 2 and beta at 3, so each
        // position exists by the time it is needed.
        ASSERT_TRUE(edit(items, [&] { items->removeItems(); }));
        EXPECT_EQ(items->getItemCount(), 0u);
        ASSERT_TRUE(manager()->rollbackTransaction(items));
        EXPECT_EQ(keys(*items), "zeta,alpha,mid,beta,");
        EXPECT_EQ(items->getValues(), before);
        EXPECT_EQ(items->getItem(std::string("mid")), before[2]);
        ASSERT_TRUE(manager()->commitTransaction(items));
        EXPECT_EQ(items->getItemCount(), 0u);
    }
    {
        auto fields = root(MFieldCollection::Create());
        for (const char* key : {"Width", "Height", "Angle"})
            fields->setItem(std::string(key), MField::Create(key, "MString", nullptr, nullptr));
        const auto before = fields->getValues();
        // A clear on a field collection, reached through clear() rather than removeItems(), has to
        // record its removals in the same way.
        ASSERT_TRUE(edit(fields, [&] { fields->clear(); }));
        ASSERT_TRUE(manager()->rollbackTransaction(fields));
        EXPECT_EQ(keys(*fields), "Width,Height,Angle,");
        EXPECT_EQ(fields->getValues(), before);
    }
    {
        auto vector = root(MObjectVector::Create());
        for (const char* name : {"a", "b", "c", "d"})
            vector->addItem(entityNamed(name));
        ASSERT_TRUE(edit(vector, [&] { vector->removeItems(); }));
        EXPECT_EQ(vector->getItemCount(), 0u);
        ASSERT_TRUE(manager()->rollbackTransaction(vector));
        EXPECT_EQ(names(vector), "a,b,c,d,");
        ASSERT_TRUE(manager()->commitTransaction(vector));
        EXPECT_EQ(vector->getItemCount(), 0u);
    }
}

// Field sets, collection and vector changes of one edit are taken back and made again together.
TEST_F(TransactionTest, OneEditAcrossEntityCollectionAndVector)
{
    auto model = root(MObjectVector::Create());
    auto entity = entityNamed("entity");
    auto items = MStringObjectCollection::Create();
    auto list = MObjectVector::Create();
    model->addItem(entity);
    model->addItem(items);
    model->addItem(list);
    items->setItem(std::string("one"), entityNamed("1"));
    list->addItem(entityNamed("p"));

    // One string for the whole tree: the entity's name, the collection's keys, the list's names
    // and the number of items in the model. It starts as "entity|one,|p,|3".
    auto state = [&] {
        return entity->getNameValue() + "|" + keys(*items) + "|" + names(list) + "|" +
               std::to_string(model->getItemCount());
    };
    const std::string before = state();
    ASSERT_TRUE(edit(model, [&] {
        entity->setNameValue("renamed");
        items->setItem(std::string("two"), entityNamed("2"));
        // The key is given a new object and then removed, so undo has to pass through the
        // replacement before it reaches the object that was there first.
        items->setItem(std::string("one"), entityNamed("1b"));
        items->removeItem(std::string("one"));
        // The list goes from p to q,p and then loses index 1, which is p, so q remains. With the
        // added extra the model holds four items, as the text below says.
        list->insertItem(0, entityNamed("q"));
        list->removeItem(1);
        model->addItem(entityNamed("extra"));
    }));
    const std::string after = state();
    EXPECT_EQ(after, "renamed|two,|q,|4");

    // The second round shows that a replay leaves the recorded actions unchanged: the same
    // transaction can be undone and made again repeatedly.
    for (int round = 0; round < 2; ++round) {
        ASSERT_TRUE(manager()->rollbackTransaction(model));
        EXPECT_EQ(state(), before);
        ASSERT_TRUE(manager()->commitTransaction(model));
        EXPECT_EQ(state(), after);
    }
}

// Replay runs the containers' own operations: the owner chain hears of every undone change, and an
// item that lost its owner link gets it back as on a user's insert.
TEST_F(TransactionTest, ReplayNotifiesAndRestoresOwnership)
{
    auto model = root(ObservedVector::make());
    auto entity = entityNamed("old");
    auto other = entityNamed("other");
    model->addItem(entity);
    model->addItem(other);

    ASSERT_TRUE(edit(model, [&] {
        entity->setNameValue("new");
        model->removeItem(1);
    }));
    // Cuts any link that is left, so that the owner found after the undo can have come just from
    // the replayed insertion.
    other->unsetOwner(model);
    model->changedKeys.clear();
    // Set-up already counted two insertions, so the check is on the difference.
    const int inserts = model->inserts;

    ASSERT_TRUE(manager()->rollbackTransaction(model));
    // Just the undone rename arrives as a change. The item put back is announced as an insertion
    // and is counted on the next line.
    EXPECT_EQ(model->changedKeys, std::vector<std::string>{"Name"});
    EXPECT_EQ(model->inserts, inserts + 1);
    EXPECT_EQ(other->getOwner(), model);

    const int removes = model->removes;
    ASSERT_TRUE(manager()->commitTransaction(model));
    EXPECT_EQ(model->removes, removes + 1);
}

// Recording a value turns its transactionable bit on, so that its own later changes can be
// recorded too. Both objects start with the bit off to show that it is the recording that sets it.
TEST_F(TransactionTest, RecordedValuesBecomeTransactionable)
{
    auto model = root(MObjectVector::Create());
    auto entity = entityNamed("old");
    model->addItem(entity);

    auto value = MString::Create("new");
    value->setIsTransactionable(false);
    auto child = entityNamed("child");
    child->setIsTransactionable(false);
    ASSERT_TRUE(edit(model, [&] {
        entity->setName(value);
        model->addItem(child);
        // This works because of the line before: the insertion has just made the child
        // transactionable, so its rename joins the same transaction. The three actions are the
        // entity's name, the insertion and this rename.
        child->setNameValue("child renamed");
    }));
    EXPECT_TRUE(value->isTransactionable());
    EXPECT_TRUE(child->isTransactionable());
    EXPECT_EQ(actionCount(model), 3u) << "the inserted child's own change is recorded too";

    // Closed: nothing is recorded, and the value keeps its bit.
    auto late = MString::Create("late");
    late->setIsTransactionable(false);
    entity->setName(late);
    EXPECT_FALSE(late->isTransactionable());
    EXPECT_EQ(actionCount(model), 3u);
}

// An object kept out of undo (as commands and contexts are) and stored while no edit is open stays out,
// whether or not earlier edits left a history: a later step that changes it records nothing for it, and
// undoing that step leaves it as it is.
TEST_F(TransactionTest, AnObjectStoredOutsideAnEditStaysOutOfTheHistory)
{
    for (const bool earlierStep : {false, true}) {
        SCOPED_TRACE(earlierStep ? "after an earlier step" : "in a new history");
        auto model = root(MObjectVector::Create());
        if (earlierStep) {
            ASSERT_TRUE(edit(model, [&] { model->addItem(entityNamed("before")); }));
        }
        auto keeper = entityNamed("keeper");
        keeper->setIsTransactionable(false);
        // The store happens outside a bracket, so the bit that was turned off stays off, unlike
        // for a child inserted within an edit.
        model->addItem(keeper);
        EXPECT_FALSE(keeper->isTransactionable());

        ASSERT_TRUE(edit(model, [&] {
            keeper->setNameValue("ran");
            model->addItem(entityNamed("made"));
        }));
        ASSERT_TRUE(manager()->rollbackTransaction(model));
        // Undo takes out "made", which was recorded, while the keeper is still called "ran", since
        // its rename was not. With an earlier step the list reads before,ran and then
        // before,ran,made after the redo.
        EXPECT_EQ(names(model), earlierStep ? "before,ran," : "ran,");
        ASSERT_TRUE(manager()->commitTransaction(model));
        EXPECT_EQ(names(model), earlierStep ? "before,ran,made," : "ran,made,");
    }
}

// A begin inside an open transaction answers false, meaning that no second one was opened, yet the
// changes that follow go into the open one. Just the end with the opener's identifier closes it,
// so a command can call another without splitting the user's step in two.
TEST_F(TransactionTest, NestedBracketsJoinTheOpenTransaction)
{
    auto model = root(MObjectVector::Create());
    auto entity = entityNamed("old");
    model->addItem(entity);

    ASSERT_TRUE(manager()->beginTransaction(model, 1));
    entity->setNameValue("outer");
    EXPECT_FALSE(manager()->beginTransaction(model, 2));
    entity->setNameValue("inner");
    // Identifier 2 opened nothing. The answer is still true, and transaction 1 stays open for the
    // third rename.
    EXPECT_TRUE(manager()->endTransaction(model, 2));
    EXPECT_TRUE(stackOf(model)->getCurrentTransaction()->isOpen()) << "an inner end must not close the outer";
    entity->setNameValue("outer again");
    EXPECT_TRUE(manager()->endTransaction(model, 1));
    EXPECT_TRUE(manager()->endTransaction(model, 1)) << "an end with nothing open still answers true";

    // One transaction with three actions, so a single undo goes from "outer again" all the way
    // back to "old".
    EXPECT_EQ(stackOf(model)->getTransactions()->getItemCount(), 1u);
    EXPECT_EQ(actionCount(model), 3u);
    ASSERT_TRUE(manager()->rollbackTransaction(model));
    EXPECT_EQ(entity->getNameValue(), "old");
}

// An edit that is still open (a drag in progress, or a command that failed before its end) must not
// freeze undo and redo: they answer false at once, from any thread, until the edit ends.
TEST_F(TransactionTest, UndoAndRedoDuringAnOpenTransactionAnswerFalseAtOnce)
{
    auto model = root(MObjectVector::Create());
    auto entity = entityNamed("old");
    model->addItem(entity);
    // Made and undone, this step leaves a redo waiting. Without the open edit canCommitTransaction
    // would have something to offer, though a new recorded change drops such a redo.
    ASSERT_TRUE(edit(model, [&] { entity->setNameValue("first"); }));
    ASSERT_TRUE(manager()->rollbackTransaction(model));

    ASSERT_TRUE(manager()->beginTransaction(model, 1));
    entity->setNameValue("dragging");
    EXPECT_FALSE(manager()->canRollbackTransaction(model));
    EXPECT_FALSE(manager()->canCommitTransaction(model));
    EXPECT_FALSE(manager()->rollbackTransaction(model));
    EXPECT_FALSE(manager()->commitTransaction(model));
    EXPECT_TRUE(manager()->isRecording(model));

    // Asked from a second thread too, because a lock held for the length of the edit would stop
    // other threads even where the opening thread could pass.
    auto elsewhere = std::async(std::launch::async, [&] {
        return manager()->rollbackTransaction(model) || manager()->commitTransaction(model);
    });
    ASSERT_EQ(elsewhere.wait_for(std::chrono::seconds(10)), std::future_status::ready);
    EXPECT_FALSE(elsewhere.get());
    EXPECT_EQ(entity->getNameValue(), "dragging");

    // An end with an identifier that opened nothing answers true and leaves the edit open, so the
    // undo on the next line is still refused.
    EXPECT_TRUE(manager()->endTransaction(model, 99));
    EXPECT_FALSE(manager()->rollbackTransaction(model)) << "an unmatched end leaves the edit open";
    EXPECT_TRUE(manager()->endTransaction(model, 1));
    EXPECT_TRUE(manager()->rollbackTransaction(model));
    EXPECT_EQ(entity->getNameValue(), "old");
}

// While an undo replays, the changes it makes and anything a notification handler does are not
// recorded; brackets answer true and do nothing, and a nested undo or redo answers false.
TEST_F(TransactionTest, NothingIsRecordedWhileAReplayRuns)
{
    auto model = root(ObservedVector::make());
    auto entity = entityNamed("old");
    auto bystander = entityNamed("bystander");
    model->addItem(entity);
    model->addItem(bystander);
    ASSERT_TRUE(edit(model, [&] { entity->setNameValue("new"); }));
    const uint64_t recorded = actionCount(model);

    struct Seen
    {
        // Each flag starts as the opposite of what is expected, so a handler that did not run, or
        // stopped half way, cannot pass for a right answer.
        bool ran = false, recording = true, set = false, begin = false, end = false, undo = true, redo = true;
    } seen;
    model->onChange = [&] {
        // The rename of the bystander below notifies this same root, which would call the handler
        // again without end.
        if (seen.ran)
            return;
        seen.ran = true;
        seen.recording = manager()->isRecording(model);
        seen.set = manager()->addSetItemAction(bystander, "Name", MString::Create("x"));
        seen.begin = manager()->beginTransaction(model, 5);
        // A real change made by a handler takes effect, but it belongs to no step. That is why the
        // bystander still has this name after the redo at the end.
        bystander->setNameValue("changed by a view");
        seen.end = manager()->endTransaction(model, 5);
        seen.undo = manager()->rollbackTransaction(model);
        seen.redo = manager()->commitTransaction(model);
    };
    ASSERT_TRUE(manager()->rollbackTransaction(model));
    model->onChange = nullptr;

    ASSERT_TRUE(seen.ran);
    EXPECT_FALSE(seen.recording);
    EXPECT_TRUE(seen.set);
    EXPECT_TRUE(seen.begin);
    EXPECT_TRUE(seen.end);
    EXPECT_FALSE(seen.undo);
    EXPECT_FALSE(seen.redo);
    EXPECT_TRUE(manager()->isRecording(model));
    EXPECT_EQ(entity->getNameValue(), "old");

    auto stack = stackOf(model);
    EXPECT_EQ(stack->getTransactions()->getItemCount(), 1u);
    // The replayed transaction must hold as many actions as before. Had the replay or the handler
    // added to it, a later redo would replay their changes as well.
    EXPECT_EQ(stack->getTransactions()->getItem(0)->getActions()->getItemCount(), recorded);
    ASSERT_TRUE(manager()->commitTransaction(model));
    EXPECT_EQ(bystander->getNameValue(), "changed by a view");
}

// Recording belongs to each history: while one document's undo replays on one thread, another
// document's edit on another thread is recorded and can be undone.
TEST_F(TransactionTest, AnotherHistoryRecordsWhileOneReplays)
{
    auto replaying = root(ObservedVector::make());
    auto first = entityNamed("old");
    replaying->addItem(first);
    ASSERT_TRUE(edit(replaying, [&] { first->setNameValue("new"); }));
    auto other = root(MObjectVector::Create());
    auto second = entityNamed("before");
    other->addItem(second);

    // Two promises hold the undo at a known point: entered tells that the replay is inside a
    // notification, and released keeps it there until the other document has been edited. No sleep
    // or timing is involved.
    std::promise<void> entered;
    std::promise<void> released;
    std::shared_future<void> goOn = released.get_future().share();
    bool fired = false;
    replaying->onChange = [&] {
        // Setting a promise a second time throws std::future_error, so just the first notification
        // may get past this.
        if (fired)
            return;
        fired = true;
        entered.set_value();
        goOn.wait();
    };
    auto undo = std::async(std::launch::async, [&] { return manager()->rollbackTransaction(replaying); });
    ASSERT_EQ(entered.get_future().wait_for(std::chrono::seconds(30)), std::future_status::ready);
    EXPECT_FALSE(manager()->isRecording(replaying));
    // The results are stored and checked later. A fatal assertion at this point would leave the
    // test before released is set, and the future of std::async would then wait in its destructor
    // for an undo that cannot end.
    const bool edited = edit(other, [&] { second->setNameValue("after"); });
    EXPECT_TRUE(manager()->isRecording(other));
    const uint64_t recorded = actionCount(other);
    released.set_value();
    ASSERT_TRUE(undo.get());
    // The callback refers to locals of this test, and the redo side or TearDown must not find it
    // still installed.
    replaying->onChange = nullptr;

    EXPECT_TRUE(edited);
    EXPECT_EQ(recorded, 1u);
    EXPECT_EQ(first->getNameValue(), "old");
    ASSERT_TRUE(manager()->rollbackTransaction(other));
    EXPECT_EQ(second->getNameValue(), "before");
    EXPECT_TRUE(manager()->isRecording(replaying));
}

// Undo reaches every edit of an object wherever the object now lives: its owner follows it when it is
// taken out of one container and put into another, in either order, and when the first one is deleted.
TEST_F(TransactionTest, EditsOfMovedObjectsAreUndoneWhereTheyLiveNow)
{
    {
        // Cut from a list of one document, pasted into another.
        auto first = root(MObjectVector::Create());
        // Two roots mean two histories. The cut is a step of the first document, and the paste and
        // the rename are steps of the second, because each change goes to the history above the
        // object's owner at that time.
        auto second = root(MObjectVector::Create());
        auto list = MObjectVector::Create();
        first->addItem(list);
        auto moved = entityNamed("old");
        list->addItem(moved);
        ASSERT_TRUE(edit(first, [&] { list->removeItemValue(moved); }));
        ASSERT_TRUE(edit(second, [&] { second->addItem(moved); }));
        EXPECT_EQ(moved->getOwner(), second);
        ASSERT_TRUE(edit(second, [&] { moved->setNameValue("new"); }));
        // The rename reached the history of the document the object was pasted into, with a single
        // action.
        EXPECT_EQ(actionCount(second), 1u);
        ASSERT_TRUE(manager()->rollbackTransaction(second));
        EXPECT_EQ(moved->getNameValue(), "old");
        ASSERT_TRUE(manager()->commitTransaction(second));
        EXPECT_EQ(moved->getNameValue(), "new");
        // Taking the paste back leaves the object where it was cut from; undoing the cut brings it home.
        ASSERT_TRUE(manager()->rollbackTransaction(second));
        // The second undo in a row: the one above took back the rename, this one takes back the
        // paste. The object is then in neither document until the first document undoes its cut.
        ASSERT_TRUE(manager()->rollbackTransaction(second));
        ASSERT_TRUE(manager()->rollbackTransaction(first));
        EXPECT_EQ(moved->getOwner(), list);
    }
    // Put into a second list first, then the first list is deleted: by an edit, which keeps it for
    // undo, or for good.
    // A model holding two lists, the first of them holding the entity that moves.
    struct TwoLists
    {
        // Members are initialized before the constructor body runs, so the lists and the entity
        // exist when they are linked. Nothing here opens an edit, so the tree starts with no
        // steps.
        MObjectVector::Shared model = MObjectVector::Create(), from = MObjectVector::Create(),
                              to = MObjectVector::Create();
        MEntity::Shared moved = entityNamed("old");
        TwoLists()
        {
            model->addItem(from);
            model->addItem(to);
            from->addItem(moved);
        }
    };
    for (bool kept : {true, false}) {
        SCOPED_TRACE(kept ? "deleted by an edit" : "deleted for good");
        TwoLists lists;
        auto model = root(lists.model);
        auto from = lists.from, to = lists.to;
        auto moved = lists.moved;
        // The entity now sits in both lists. Its edits must still be undone after the first list,
        // which owned it until then, has gone.
        ASSERT_TRUE(edit(model, [&] { to->addItem(moved); }));
        // Inside an edit the recorded removal keeps the list for undo. Outside one nothing records
        // it, so the list dies when the two pointers below are let go.
        if (kept)
            ASSERT_TRUE(edit(model, [&] { model->removeItemValue(from); }));
        else
            model->removeItemValue(from);
        // Both the local pointer and the one in the struct have to go, or the "deleted for good"
        // case would still hold a living list.
        from.reset();
        lists.from.reset();
        ASSERT_TRUE(edit(model, [&] { moved->setNameValue("new"); }));
        ASSERT_TRUE(manager()->rollbackTransaction(model));
        EXPECT_EQ(moved->getNameValue(), "old");
        ASSERT_TRUE(manager()->commitTransaction(model));
        EXPECT_EQ(moved->getNameValue(), "new");
    }
    {
        // Moved within one edit, inserted first and removed after: the new list owns it.
        TwoLists lists;
        auto model = root(lists.model);
        auto from = lists.from, to = lists.to;
        auto moved = lists.moved;
        // For a moment both lists hold the entity. Undo runs backwards: the first list takes it
        // back, then the second gives it up, so the owner must end as the first list and the
        // second must be empty.
        ASSERT_TRUE(edit(model, [&] {
            to->addItem(moved);
            from->removeItemValue(moved);
        }));
        EXPECT_EQ(moved->getOwner(), to);
        ASSERT_TRUE(manager()->rollbackTransaction(model));
        EXPECT_EQ(moved->getOwner(), from);
        EXPECT_EQ(to->getItemCount(), 0u);
        ASSERT_TRUE(manager()->commitTransaction(model));
        EXPECT_EQ(moved->getOwner(), to);
    }
}

// The look-up runs for every recorded change, so it has to get by without asking objects for their
// type. Three objects form the chain leaf, middle, model, and the two lower ones count each query.
TEST_F(TransactionTest, FindingTheStackReadsNoType)
{
    auto model = root(MObjectVector::Create());
    ASSERT_TRUE(manager()->beginTransaction(model, 1));
    auto middle = std::make_shared<TypeCountingObject>();
    auto leaf = std::make_shared<TypeCountingObject>();
    middle->setIsShared(true);
    leaf->setIsShared(true);
    // The links are set directly, without putting the objects into a container, so the climb rests
    // on owner links and nothing else.
    ASSERT_TRUE(middle->setOwner(model));
    ASSERT_TRUE(leaf->setOwner(middle));

    // Reset here so that queries made while the chain was built do not count.
    typeQueries = 0;
    EXPECT_EQ(manager()->getTransactionStack(leaf), stackOf(model));
    // The leaf's changes go to the model's stack, but hasTransactions asks for a stack of the
    // object's own.
    EXPECT_FALSE(manager()->hasTransactions(leaf));
    EXPECT_TRUE(manager()->addSetItemAction(leaf, "BitField", nullptr));
    EXPECT_FALSE(manager()->canRollbackTransaction(leaf)) << "the transaction is still open";
    EXPECT_EQ(typeQueries.load(), 0);
    EXPECT_TRUE(manager()->endTransaction(model, 1));
}

// A root that dies without clearTransactions must not hand its history to the next object made at its
// address, even one whose bits claim a stack.
TEST_F(TransactionTest, DestroyedRootLeavesNothingForItsAddress)
{
    // Two vectors are built one after the other in the same bytes, which makes the reuse of an
    // address certain instead of a matter of the allocator. The storage is static because m_roots
    // keeps the second vector alive after the test body has ended.
    alignas(MObjectVector) static unsigned char storage[sizeof(MObjectVector)];
    auto makeInStorage = [] {
        // The deleter runs the destructor but frees nothing, since the memory is not from the
        // heap. The first vector must be destroyed before the second is built over it, which the
        // inner block below sees to.
        std::shared_ptr<MObjectVector> vector(new (storage) MObjectVector(),
                                              [](MObjectVector* v) { v->~MObjectVector(); });
        vector->setIsShared(true);
        vector->initialize();
        return vector;
    };

    auto oldChild = entityNamed("old child");
    {
        auto first = makeInStorage();
        first->addItem(oldChild);
        ASSERT_TRUE(edit(first, [&] { oldChild->setNameValue("renamed"); }));
        ASSERT_TRUE(manager()->hasTransactions(first));
    }
    // The child outlives its root and must then report no owner rather than an address that no
    // longer holds one.
    EXPECT_FALSE(oldChild->getOwner());

    auto second = root(makeInStorage());
    ASSERT_EQ(static_cast<void*>(second.get()), static_cast<void*>(storage));
    // The bit claims a stack that was not made for this object. The checks below show that the
    // manager does not take the bit's word for it, even at an address where a history existed.
    second->setHasTransactions(true);
    auto newChild = entityNamed("new child");
    second->addItem(newChild);

    EXPECT_FALSE(manager()->hasTransactions(second));
    EXPECT_FALSE(manager()->getTransactionStack(newChild));
    EXPECT_FALSE(manager()->canRollbackTransaction(second));
    EXPECT_FALSE(manager()->rollbackTransaction(second));
    EXPECT_FALSE(manager()->addSetItemAction(newChild, "Name", MString::Create("x")));

    ASSERT_TRUE(edit(second, [&] { newChild->setNameValue("edited"); }));
    // A single transaction: the new history begins empty and holds nothing of the first vector's
    // edit.
    EXPECT_EQ(stackOf(second)->getTransactions()->getItemCount(), 1u);
    ASSERT_TRUE(manager()->rollbackTransaction(second));
    EXPECT_EQ(newChild->getNameValue(), "new child");
    // The first vector's rename of its child is not taken back by an undo on the second, as that
    // history went with its root.
    EXPECT_EQ(oldChild->getNameValue(), "renamed");
    EXPECT_FALSE(manager()->rollbackTransaction(second));
}

// The climb to a stack needs each link on the way to be transactionable. The leaf is, and the
// model has an open edit, but the list between them is not, so the leaf's rename takes effect
// without being recorded.
TEST_F(TransactionTest, ANonTransactionableLinkCutsTheChain)
{
    auto model = root(MObjectVector::Create());
    auto middle = MObjectVector::Create();
    auto leaf = entityNamed("leaf");
    model->addItem(middle);
    middle->addItem(leaf);
    middle->setIsTransactionable(false);

    ASSERT_TRUE(edit(model, [&] { leaf->setNameValue("changed"); }));
    EXPECT_EQ(actionCount(model), 0u);
    EXPECT_FALSE(manager()->getTransactionStack(leaf));

    // No stack is made for an object whose changes could never be recorded.
    auto closed = MObjectVector::Create();
    closed->setIsTransactionable(false);
    EXPECT_FALSE(manager()->beginTransaction(closed, 1));
    EXPECT_FALSE(closed->hasTransactions());
    EXPECT_FALSE(manager()->hasTransactions(closed));
}

// Checks when a stack is made, whose it is and how it is dropped, then what each entry point
// answers for a null object: false, without touching anything.
TEST_F(TransactionTest, StackBookkeeping)
{
    auto model = root(MObjectVector::Create());
    auto child = entityNamed("child");
    model->addItem(child);

    // Making a stack answers true once. A second call finds the one that exists and answers false,
    // so a history cannot be replaced by accident.
    EXPECT_TRUE(manager()->createTransactionStack(model));
    EXPECT_FALSE(manager()->createTransactionStack(model));
    EXPECT_TRUE(model->hasTransactions());
    EXPECT_TRUE(manager()->hasTransactions(model));
    EXPECT_FALSE(manager()->hasTransactions(child)) << "the owner's stack is not the child's own";
    EXPECT_EQ(manager()->getTransactionStack(child), manager()->getTransactionStack(model));

    // An object with a stack of its own keeps its changes there, not in its owner's.
    ASSERT_TRUE(edit(child, [&] { child->setNameValue("own"); }));
    EXPECT_NE(manager()->getTransactionStack(child), manager()->getTransactionStack(model));
    EXPECT_EQ(actionCount(model), 0u);
    EXPECT_TRUE(manager()->clearTransactions(child.get()));
    EXPECT_FALSE(manager()->hasTransactions(child));

    auto loose = MObjectVector::Create();
    // A bit that is set with no stack behind it. Clearing still answers true and takes the bit
    // off, which brings the two back into agreement.
    loose->setHasTransactions(true);
    EXPECT_TRUE(manager()->clearTransactions(loose.get()));
    EXPECT_FALSE(loose->hasTransactions());

    const MObject::Shared none;
    EXPECT_FALSE(manager()->clearTransactions(nullptr));
    EXPECT_FALSE(manager()->createTransactionStack(none));
    EXPECT_FALSE(manager()->getTransactionStack(none));
    EXPECT_FALSE(manager()->hasTransactions(none));
    EXPECT_FALSE(manager()->beginTransaction(none, 1));
    EXPECT_FALSE(manager()->endTransaction(none, 1));
    EXPECT_FALSE(manager()->rollbackTransaction(none));
    EXPECT_FALSE(manager()->commitTransaction(none));
    EXPECT_FALSE(manager()->canRollbackTransaction(none));
    EXPECT_FALSE(manager()->canCommitTransaction(none));
    EXPECT_FALSE(manager()->addSetItemAction(none, "Name", nullptr));
    EXPECT_FALSE(manager()->addInsertItemAction(none, 0, "0", nullptr));
    EXPECT_FALSE(manager()->addRemoveItemAction(none, "0"));
    EXPECT_FALSE(manager()->addSetScalarAction(none, "x"));
    EXPECT_FALSE(manager()->isRecording(none));
    EXPECT_TRUE(manager()->isRecording(child));

    // A change outside any open transaction goes ahead unrecorded.
    EXPECT_FALSE(manager()->addSetItemAction(child, "Name", MString::Create("x")));
}

// Each edit writes a number as the name, so the name tells which step is applied. Checks three
// rules: a new step drops what was undone, the position follows the last applied step, and the
// length is bounded.
TEST_F(TransactionTest, HistoryPositions)
{
    auto model = root(MObjectVector::Create());
    auto entity = entityNamed("0");
    model->addItem(entity);
    auto editTo = [&](int value) {
        return edit(model, [&] { entity->setNameValue(std::to_string(value)); });
    };
    auto stack = [&] { return stackOf(model); };
    auto count = [&] { return stack()->getTransactions()->getItemCount(); };

    // Three edits, three undos, a new edit: only the new one remains.
    for (int i = 1; i <= 3; ++i)
        ASSERT_TRUE(editTo(i));
    for (int i = 0; i < 3; ++i)
        ASSERT_TRUE(manager()->rollbackTransaction(model));
    EXPECT_EQ(stack()->getCurrentValue(), MTransactionStack::NoCurrent);
    EXPECT_EQ(entity->getNameValue(), "0");
    // The position is before the first step, so all three undone steps are dropped and the new one
    // stands at index 0.
    ASSERT_TRUE(editTo(4));
    EXPECT_EQ(count(), 1u);
    EXPECT_EQ(stack()->getCurrentValue(), 0u);
    EXPECT_FALSE(manager()->canCommitTransaction(model));

    // Two more edits, one undo, a new edit: the undone one is dropped.
    ASSERT_TRUE(editTo(5));
    ASSERT_TRUE(editTo(6));
    ASSERT_TRUE(manager()->rollbackTransaction(model));
    // The history was 4, 5, 6 with the position at 6. The undo moves it back to 5, and the new
    // edit replaces 6, which gives 4, 5, 7 and position 2.
    ASSERT_TRUE(editTo(7));
    EXPECT_EQ(count(), 3u);
    EXPECT_EQ(stack()->getCurrentValue(), 2u);
    ASSERT_TRUE(manager()->rollbackTransaction(model));
    // Undoing 7 gives 5 and not 6, because 7 was made when the name was 5.
    EXPECT_EQ(entity->getNameValue(), "5");

    // The history keeps the newest thirty.
    for (int i = 10; i < 50; ++i)
        ASSERT_TRUE(editTo(i));
    EXPECT_EQ(count(), MTransactionStack::MaxTransactions);
    EXPECT_EQ(stack()->getCurrentValue(), 29u);
    for (int i = 0; i < 30; ++i)
        ASSERT_TRUE(manager()->rollbackTransaction(model));
    EXPECT_FALSE(manager()->rollbackTransaction(model));
    EXPECT_EQ(entity->getNameValue(), "19");
    for (int i = 0; i < 30; ++i)
        ASSERT_TRUE(manager()->commitTransaction(model));
    EXPECT_FALSE(manager()->commitTransaction(model));
    EXPECT_EQ(entity->getNameValue(), "49");
}

// Calls the recording functions directly, to pin down what each kind of action stores and what it
// replays when the recorded data and the real state differ.
TEST_F(TransactionTest, ActionsReplayWhatWasRecorded)
{
    auto model = root(MObjectVector::Create());
    auto entity = entityNamed("start");
    auto items = MStringObjectCollection::Create();
    auto scalar = MString::Create("old text");
    model->addItem(entity);
    model->addItem(items);
    model->addItem(scalar);
    items->setItem(std::string("a"), entityNamed("a"));

    // The explicit old value is what undo restores, whatever the field held.
    auto given = MString::Create("given");
    // The field is not changed here, just an action is recorded with an old and a new value. The
    // name is still "start", yet undo sets the given object and redo sets "redone".
    ASSERT_TRUE(edit(model, [&] {
        EXPECT_TRUE(manager()->addSetItemAction(entity, "Name", given, MString::Create("redone")));
    }));
    ASSERT_TRUE(manager()->rollbackTransaction(model));
    EXPECT_EQ(entity->getName(), given);
    ASSERT_TRUE(manager()->commitTransaction(model));
    EXPECT_EQ(entity->getNameValue(), "redone");

    // A removal of a key the container does not know is undone at the end.
    ASSERT_TRUE(edit(model, [&] { EXPECT_TRUE(manager()->addRemoveItemAction(items, "zz")); }));
    ASSERT_TRUE(manager()->rollbackTransaction(model));
    EXPECT_EQ(keys(*items), "a,zz,");

    // Scalar texts.
    ASSERT_TRUE(edit(model, [&] {
        // The call is given just the new text, so it has to come before setString: the old text
        // must still be in the scalar when the action is made.
        EXPECT_TRUE(manager()->addSetScalarAction(scalar, "new text"));
        scalar->setString("new text");
    }));
    ASSERT_TRUE(manager()->rollbackTransaction(model));
    EXPECT_EQ(scalar->getValue(), "old text");
    ASSERT_TRUE(manager()->commitTransaction(model));
    EXPECT_EQ(scalar->getValue(), "new text");
}

// A bracket that records nothing (a copy to the clipboard, a rename to the same name) is no undo step:
// the history, its position and the redo tail stay as they were, also at the history's bound.
TEST_F(TransactionTest, AnEditThatRecordsNothingLeavesTheHistoryAlone)
{
    auto model = root(MObjectVector::Create());
    auto entity = entityNamed("0");
    model->addItem(entity);
    auto stack = [&] { return stackOf(model); };
    auto count = [&] { return stack()->getTransactions()->getItemCount(); };

    // The first bracket makes the stack, and since it records nothing the stack stays empty: there
    // is nothing to undo.
    ASSERT_TRUE(edit(model, [] {}));
    EXPECT_EQ(count(), 0u);
    EXPECT_FALSE(manager()->canRollbackTransaction(model));
    EXPECT_FALSE(manager()->rollbackTransaction(model));

    for (int i = 1; i <= 3; ++i)
        ASSERT_TRUE(edit(model, [&] { entity->setNameValue(std::to_string(i)); }));
    ASSERT_TRUE(manager()->rollbackTransaction(model));
    // Three steps with one undone put the position at 1. A recorded change would drop the third
    // step here, while an edit of nothing must leave count, position and redo alone.
    ASSERT_TRUE(edit(model, [] {}));
    EXPECT_EQ(count(), 3u);
    EXPECT_EQ(stack()->getCurrentValue(), 1u);
    EXPECT_TRUE(manager()->canCommitTransaction(model)) << "the redo survives an edit of nothing";
    ASSERT_TRUE(manager()->commitTransaction(model));
    EXPECT_EQ(entity->getNameValue(), "3");

    // Everything undone: an edit of nothing keeps every transaction for redo.
    for (int i = 0; i < 3; ++i)
        ASSERT_TRUE(manager()->rollbackTransaction(model));
    ASSERT_TRUE(edit(model, [] {}));
    EXPECT_EQ(count(), 3u);
    EXPECT_EQ(stack()->getCurrentValue(), MTransactionStack::NoCurrent);
    // Redo starts again from the oldest step, so the name becomes "1".
    ASSERT_TRUE(manager()->commitTransaction(model));
    EXPECT_EQ(entity->getNameValue(), "1");

    // While the empty edit is open it is the one edits would go into, and undo and redo wait for it.
    ASSERT_TRUE(manager()->beginTransaction(model, 5));
    // The open transaction counts as the current one even though it holds nothing yet, which is
    // what makes the nested begin and the undo below answer false.
    EXPECT_TRUE(stack()->getCurrentTransaction()->isOpen());
    EXPECT_FALSE(manager()->beginTransaction(model, 6));
    EXPECT_FALSE(manager()->canRollbackTransaction(model));
    EXPECT_FALSE(manager()->canCommitTransaction(model));
    EXPECT_FALSE(manager()->rollbackTransaction(model));
    EXPECT_TRUE(manager()->endTransaction(model, 6)) << "another opener's end leaves it open";
    EXPECT_FALSE(manager()->rollbackTransaction(model));
    EXPECT_TRUE(manager()->endTransaction(model, 5));
    EXPECT_TRUE(manager()->canRollbackTransaction(model));
    EXPECT_EQ(count(), 3u);

    // At the bound the oldest transaction goes only when a new one holds something.
    for (int i = 10; i < 50; ++i)
        ASSERT_TRUE(edit(model, [&] { entity->setNameValue(std::to_string(i)); }));
    // Forty edits have filled the history to its bound. The pointer to the oldest transaction
    // tells whether it was pushed out: it must survive the empty edit and be gone after the next
    // one that holds something.
    auto oldest = stack()->getTransactions()->getItem(0);
    ASSERT_TRUE(edit(model, [] {}));
    EXPECT_EQ(count(), MTransactionStack::MaxTransactions);
    EXPECT_EQ(stack()->getTransactions()->getItem(0), oldest);
    ASSERT_TRUE(edit(model, [&] { entity->setNameValue("last"); }));
    EXPECT_NE(stack()->getTransactions()->getItem(0), oldest);
    EXPECT_EQ(stack()->getCurrentValue(), 29u);
}

// A refused action makes the answer false, but the others run and the position moves all the same.
TEST_F(TransactionTest, AFailingActionStillMovesThePosition)
{
    auto model = root(MObjectVector::Create());
    auto entity = entityNamed("old");
    model->addItem(entity);
    ASSERT_TRUE(edit(model, [&] {
        entity->setNameValue("new");
        // Recording does not look up the field, so this answers true and the refusal comes at
        // replay. Being the newest action it is undone first, so the name going back to "old"
        // shows that the replay went on after the failure.
        EXPECT_TRUE(manager()->addSetItemAction(entity, "NoSuchField", MString::Create("x")));
    }));
    EXPECT_FALSE(manager()->rollbackTransaction(model));
    EXPECT_EQ(entity->getNameValue(), "old");
    EXPECT_EQ(stackOf(model)->getCurrentValue(), MTransactionStack::NoCurrent);
    EXPECT_TRUE(manager()->canCommitTransaction(model));
    // Redo meets the same refusal, after the name has been set. It answers false as well, yet the
    // position is back at 0 and the history can still be used.
    EXPECT_FALSE(manager()->commitTransaction(model));
    EXPECT_EQ(entity->getNameValue(), "new");
    EXPECT_EQ(stackOf(model)->getCurrentValue(), 0u);
}

// One thread opens and closes the transaction while four others record into it without brackets of
// their own. Each worker has its own entity, so the actions of different entities may interleave
// freely but those of one entity keep their order.
TEST_F(TransactionTest, SeveralThreadsRecordIntoOneOpenTransaction)
{
    auto model = root(MObjectVector::Create());
    constexpr int Threads = 4;
    constexpr int SetsPerThread = 200;
    std::vector<MEntity::Shared> entities;
    for (int t = 0; t < Threads; ++t) {
        entities.push_back(entityNamed("start"));
        model->addItem(entities.back());
        // The model's change notifications are not meant for worker threads; only recording is.
        entities.back()->setNotifyAll(false);
    }

    ASSERT_TRUE(manager()->beginTransaction(model, 1));
    std::vector<std::thread> workers;
    for (int t = 0; t < Threads; ++t)
        workers.emplace_back([&, t] {
            for (int i = 0; i < SetsPerThread; ++i)
                entities[t]->setNameValue(std::to_string(i));
        });
    // The workers have to be done before the end. A set that came after it would go ahead
    // unrecorded, and the count of 4 times 200, or 800 actions, would fall short.
    for (auto& worker : workers)
        worker.join();
    ASSERT_TRUE(manager()->endTransaction(model, 1));
    EXPECT_EQ(actionCount(model), static_cast<uint64_t>(Threads * SetsPerThread));

    ASSERT_TRUE(manager()->rollbackTransaction(model));
    // Right just when each entity's actions are replayed in strict reverse order; redo then leaves
    // each at "199", the last value its thread wrote.
    for (const auto& entity : entities)
        EXPECT_EQ(entity->getNameValue(), "start");
    ASSERT_TRUE(manager()->commitTransaction(model));
    for (const auto& entity : entities)
        EXPECT_EQ(entity->getNameValue(), std::to_string(SetsPerThread - 1));
}

// A branch built inside out: its inner list takes an object before the list has an owner of its own, and
// the branch then joins the tree. Wherever the object's first holder is and whatever it does, the object
// ends owned where it lives in the tree, as a branch built outside in leaves it, and its edits are undone.
TEST_F(TransactionTest, AnObjectABranchTookBeforeJoiningTheTreeIsUndoneWhereItLives)
{
    // What the first holder does with the object: keep it, let it go before or after the branch is
    // added to the model, or be destroyed. The flag firstInTree tells whether that holder was put
    // into the model at all.
    enum LetGo { Keeps, BeforeTheBranchJoins, AfterTheBranchJoined, Dies };
    const struct
    {
        const char* what;
        bool firstInTree;
        LetGo letGo;
    } cases[] = {
        {"first holder in the tree keeps it", true, Keeps},
        {"first holder in the tree lets it go after the branch joined", true, AfterTheBranchJoined},
        {"first holder in the tree lets it go before the branch joined", true, BeforeTheBranchJoins},
        {"first holder outside every tree", false, Keeps},
        {"first holder outside every tree dies", false, Dies},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        auto model = root(ObservedVector::make());
        // An empty edit gives the model its stack before anything is added, so the branch joins a
        // tree that already has a history.
        ASSERT_TRUE(edit(model, [] {}));
        auto first = MObjectVector::Create();
        auto moved = entityNamed("old");
        first->addItem(moved);
        if (c.firstInTree) {
            ASSERT_TRUE(edit(model, [&] { model->addItem(first); }));
        }
        auto inner = MObjectVector::Create();
        // The inner list takes the object while the first holder has it and while the inner list
        // has no owner itself, so at this point the new link leads to no tree.
        inner->addItem(moved);
        auto outer = MObjectVector::Create();
        outer->addItem(inner);
        if (c.letGo == BeforeTheBranchJoins) {
            ASSERT_TRUE(edit(model, [&] { first->removeItemValue(moved); }));
        }
        ASSERT_TRUE(edit(model, [&] { model->addItem(outer); }));
        if (c.letGo == AfterTheBranchJoined) {
            ASSERT_TRUE(edit(model, [&] { first->removeItemValue(moved); }));
        }
        // The first holder was not added to the model in this case, so this lets go of the last
        // pointer and destroys it.
        if (c.letGo == Dies)
            first.reset();
        // The first holder stays the owner just when it is in the tree and keeps the object, which
        // is the first case. In the other four the inner list must own it, also where a holder
        // outside the tree still has it.
        EXPECT_EQ(moved->getOwner(), c.firstInTree && c.letGo == Keeps ? MObject::Shared(first) : inner);

        model->changedKeys.clear();
        ASSERT_TRUE(edit(model, [&] { moved->setNameValue("new"); }));
        EXPECT_EQ(actionCount(model), 1u);
        // A single key also shows that the change climbed one chain: had both holders passed it
        // on, the name would be listed twice.
        EXPECT_EQ(model->changedKeys, std::vector<std::string>{"Name"}) << "the tree hears of the edit";
        ASSERT_TRUE(manager()->rollbackTransaction(model));
        EXPECT_EQ(moved->getNameValue(), "old");
        ASSERT_TRUE(manager()->commitTransaction(model));
        EXPECT_EQ(moved->getNameValue(), "new");
    }
}

// The root itself took an object owned below it before it had a history: when the owner lets the object
// go, the root keeps it, and its edits are undone.
TEST_F(TransactionTest, ARootKeepsWhatItTookBeforeItsHistoryBegan)
{
    auto model = root(ObservedVector::make());
    auto first = MObjectVector::Create();
    model->addItem(first);
    auto moved = entityNamed("old");
    first->addItem(moved);
    // The object is now held by the list that owns it and by the model directly. No edit has been
    // made yet, so no stack exists that could have noted the second holder.
    model->addItem(moved);
    // This edit begins the history and at the same time takes away the owner. The model still
    // holds the object and must become its owner, or the rename below would find no stack.
    ASSERT_TRUE(edit(model, [&] { first->removeItemValue(moved); }));
    EXPECT_EQ(moved->getOwner(), model);
    ASSERT_TRUE(edit(model, [&] { moved->setNameValue("new"); }));
    EXPECT_EQ(actionCount(model), 1u);
    ASSERT_TRUE(manager()->rollbackTransaction(model));
    EXPECT_EQ(moved->getNameValue(), "old");
}

// An object that moved into a branch and came back to its first place lives on there when the branch
// leaves the tree: its owner is the container in the tree again, which hears of its edits.
TEST_F(TransactionTest, ABranchThatLeavesTheTreeHandsOnWhatTheTreeStillHolds)
{
    for (bool undone : {true, false}) {
        SCOPED_TRACE(undone ? "the branch's insertion undone" : "the branch removed by an edit");
        auto model = root(ObservedVector::make());
        auto first = MObjectVector::Create();
        auto moved = entityNamed("old");
        first->addItem(moved);
        model->addItem(first);
        auto inner = MObjectVector::Create();
        inner->addItem(moved);
        auto outer = MObjectVector::Create();
        outer->addItem(inner);
        ASSERT_TRUE(edit(model, [&] { model->addItem(outer); }));
        ASSERT_TRUE(edit(model, [&] { first->removeItemValue(moved); }));
        ASSERT_EQ(moved->getOwner(), inner);
        // Takes back the removal just above, so the first list holds the object again while the
        // branch still has it too. Both holders are now in the tree.
        ASSERT_TRUE(manager()->rollbackTransaction(model));
        ASSERT_TRUE(first->containsItem(moved));
        // The branch leaves in one of two ways: the undo takes back the step that added it, or a
        // new edit removes it. The object must end with the same owner either way.
        if (undone)
            ASSERT_TRUE(manager()->rollbackTransaction(model));
        else
            ASSERT_TRUE(edit(model, [&] { model->removeItemValue(outer); }));
        // Just the first list is left in the model, so an owner link to the inner list would lead
        // out of the tree and the edits below would be lost to the history.
        EXPECT_EQ(model->getItemCount(), 1u);
        EXPECT_EQ(moved->getOwner(), first);

        model->changedKeys.clear();
        ASSERT_TRUE(edit(model, [&] { moved->setNameValue("new"); }));
        EXPECT_EQ(actionCount(model), 1u);
        EXPECT_EQ(model->changedKeys, std::vector<std::string>{"Name"});
        ASSERT_TRUE(manager()->rollbackTransaction(model));
        EXPECT_EQ(moved->getNameValue(), "old");
    }
}

// An edit that changes nothing, of any kind of item in a tree with a history, is no undo step: the
// history keeps its steps and the redo the user was waiting for, nobody is told of a change, and every
// container keeps the very objects it held.
TEST_F(TransactionTest, AnEditThatChangesNothingIsNoStepAndKeepsTheRedo)
{
    using TransactionChecks::listOf;
    using TransactionChecks::ValueHolder;
    auto model = root(ObservedVector::make());
    auto holder = ValueHolder::Create();
    holder->setTextValue("text");
    holder->setWholeValue(7);
    // The cast makes the shift 64 bits wide; the value, 1099511627776, does not fit into 32 bits
    // and so tests the long field at its own width.
    holder->setBigValue(int64_t(1) << 40);
    holder->setRealValue(0.1);
    holder->setSingleValue(0.5f);
    holder->setFlagValue(true);
    holder->setPositionValue(3);
    holder->setAmountValue(9);
    holder->setColourValue({10, 20, 30, 40});
    holder->setBoxValue({1, 2, 3, 4});
    holder->setPointValue({1.5, 2.5});
    holder->setSpotValue({1, 2, 3});
    holder->setReleaseValue({2, 1, 3});
    holder->setWords(listOf<MStringList>({"a", "b"}));
    holder->setReals(listOf<MDoubleList>({0.25, -1.5}));
    holder->setPoints(listOf<MPoint2DList>({{1, 2}, {3, 4}}));
    auto child = entityNamed("child");
    holder->setChild(child);
    auto items = MObjectVector::Create();
    // An entity, a scalar and a null: the three kinds of slot that the vector edits below store
    // again.
    items->addItem(entityNamed("first"));
    items->addItem(MString::Create("second"));
    items->addItem(nullptr);
    holder->setItems(items);
    auto named = MStringObjectMap::Create();
    named->set("key", MInteger::Create(4));
    holder->setNamed(named);
    auto keyed = MStringObjectCollection::Create();
    keyed->setItem(std::string("a"), entityNamed("a"));
    keyed->setItem(std::string("z"), MDouble::Create(2));
    holder->setKeyed(keyed);
    auto bag = MObjectSet::Create();
    auto member = MString::Create("member");
    bag->insertValue(member);
    holder->setBag(bag);
    holder->setPeer(child);
    auto parameter = NProcess::MIntegerParameter::Create("Count", 1, 0, 10, 1);
    parameter->setValue(5);
    model->addItem(holder);
    model->addItem(parameter);
    auto undone = entityNamed("before");
    model->addItem(undone);
    // Made and undone before the table runs, this step is the redo that each edit must leave
    // waiting. Its entity lies outside the holder, so it has no part in the contents compared
    // later.
    ASSERT_TRUE(edit(model, [&] { undone->setNameValue("after"); }));
    ASSERT_TRUE(manager()->rollbackTransaction(model));

    // The scalar fields of ValueHolder and its three list fields, by name. The table stores a
    // duplicate into each.
    const std::vector<std::string> scalarFields{"Text",     "Whole",  "Big",    "Real",  "Single", "Flag",
                                                "Position", "Amount", "Colour", "Box",   "Point",  "Spot",
                                                "Release",  "Words",  "Reals",  "Points"};
    const std::pair<const char*, std::function<void()>> edits[] = {
        {"every scalar field set to a new scalar of its value",
         [&] {
             // The duplicate is another object with an equal value, so a comparison of pointers
             // would see a change. Just a comparison by value makes this no step.
             for (const auto& name : scalarFields)
                 holder->setField(name, holder->getField(name)->duplicate(false));
         }},
        {"every value set to the value it has",
         [&] {
             holder->setTextValue(holder->getTextValue());
             holder->setWholeValue(holder->getWholeValue());
             holder->setBigValue(holder->getBigValue());
             holder->setRealValue(holder->getRealValue());
             holder->setSingleValue(holder->getSingleValue());
             holder->setFlagValue(holder->getFlagValue());
             holder->setPositionValue(holder->getPositionValue());
             holder->setAmountValue(holder->getAmountValue());
             holder->setColourValue(holder->getColourValue());
             holder->setBoxValue(holder->getBoxValue());
             holder->setPointValue(holder->getPointValue());
             holder->setSpotValue(holder->getSpotValue());
             holder->setReleaseValue(holder->getReleaseValue());
             holder->setWords(listOf<MStringList>(holder->getWords()->getValue()));
             holder->setReals(listOf<MDoubleList>(holder->getReals()->getValue()));
             holder->setPoints(listOf<MPoint2DList>(holder->getPoints()->getValue()));
         }},
        {"a field set to the object it holds",
         [&] {
             holder->setChild(child);
             holder->setField("Items", items);
         }},
        {"an empty field set empty",
         [&] {
             // Three ways to empty a field that is empty already: the typed setter, the generic
             // setter and unsetting it.
             holder->setEmpty(nullptr);
             holder->setField("Empty", nullptr);
             holder->unsetField("Empty");
         }},
        {"a reference set to what it refers to", [&] { holder->setPeer(child); }},
        {"a vector's items set to what they are",
         [&] {
             // The first slot gets the object it holds, the second a new scalar of equal value,
             // the third a null over a null. Each is found unchanged by a different comparison.
             items->setItem(0, items->getItem(0));
             items->set(1, MString::Create("second"));
             items->setItem(2, nullptr);
         }},
        {"items swapped with themselves and moved to their places",
         [&] {
             items->swapItems(1, 1);
             items->moveItem(0, 0);
             items->moveItem(2, 2);
         }},
        {"a map entry set to what it holds",
         [&] {
             named->set("key", named->get("key"));
             named->set("key", MInteger::Create(4));
         }},
        {"collection items set to what they hold, the last re-keyed to its key",
         [&] {
             keyed->setItem(std::string("a"), keyed->getItem(std::string("a")));
             keyed->setItem(std::string("z"), MDouble::Create(2));
             keyed->moveItem(std::string("z"), std::string("z"));
         }},
        {"a set's member added again", [&] { bag->insertValue(member); }},
        {"the fields of a copy of itself",
         [&] { holder->copyFieldsFrom(ValueHolder::Cast(holder->duplicate(false)), false, true); }},
        {"a parameter set to the value it has", [&] { parameter->setValue(5); }},
    };

    auto stack = stackOf(model);
    ASSERT_TRUE(stack);
    // One step, and nothing applied, since it was undone. Every edit of the table must leave both
    // numbers as they are.
    const uint64_t steps = stack->getTransactions()->getItemCount();
    const uint64_t current = stack->getCurrentValue();
    // Gathers the objects behind the public fields, then the items of the four containers, then
    // the parameter's value object. Shared pointers compare by address, so an equal scalar put in
    // place of the old one counts as a difference. The earlier snapshot also keeps its objects
    // alive, so a new one cannot turn up at an old address.
    auto contents = [&] {
        std::vector<MObject::Shared> held;
        for (const auto& name : holder->getFieldNames())
            if (!holder->isInternalItem(name))
                held.push_back(holder->getField(name));
        for (IContainer* container :
             std::initializer_list<IContainer*>{items.get(), named.get(), keyed.get(), bag.get()})
            for (const auto& item : container->values())
                held.push_back(item);
        held.push_back(parameter->getDataObject());
        return held;
    };
    const auto before = contents();
    for (const auto& [what, change] : edits) {
        SCOPED_TRACE(what);
        model->changedKeys.clear();
        model->inserts = model->removes = 0;
        ASSERT_TRUE(edit(model, change));
        EXPECT_EQ(stack->getTransactions()->getItemCount(), steps);
        EXPECT_EQ(stack->getCurrentValue(), current);
        EXPECT_FALSE(manager()->canRollbackTransaction(model)) << "no step to undo";
        EXPECT_TRUE(manager()->canCommitTransaction(model)) << "the redo waits still";
        EXPECT_TRUE(model->changedKeys.empty() && model->inserts == 0 && model->removes == 0)
            << "nobody is told of a change";
        EXPECT_TRUE(contents() == before) << "every container keeps what it held";
    }
    // The redo is not just reported as possible: after the whole table it still runs and gives the
    // step's value.
    ASSERT_TRUE(manager()->commitTransaction(model));
    EXPECT_EQ(undone->getNameValue(), "after");

    // A zero of the other sign is another value, written otherwise.
    ASSERT_TRUE(edit(model, [&] { holder->setRealValue(0.0); }));
    const uint64_t afterZero = stack->getTransactions()->getItemCount();
    // The two zeros are equal under ==, so the comparison has to look at more than that. This edit
    // must add exactly one step to those counted after the change from 0.1 to 0.0.
    ASSERT_TRUE(edit(model, [&] { holder->setRealValue(-0.0); }));
    EXPECT_EQ(stack->getTransactions()->getItemCount(), afterZero + 1);
    // A plain comparison with -0.0 would accept 0.0 as well, so the sign bit is read.
    EXPECT_TRUE(std::signbit(holder->getRealValue()));
}

// A value that holds a NaN, set to a scalar of that very value (a new one or a copy), changes nothing,
// whatever class holds it: the redo waits still. A NaN of the other sign is another value.
TEST_F(TransactionTest, AValueHoldingANaNSetToItselfIsNoStep)
{
    using TransactionChecks::listOf;
    // A NaN is unequal to itself under ==, so a plain comparison would take each such store for a
    // change. The table puts it at different places in colours, points, rectangles and lists, so
    // that every component and element has to be compared with care.
    const double nan = std::numeric_limits<double>::quiet_NaN();
    // Each class's value with a NaN of the given sign in one component or element.
    const std::pair<const char*, std::function<MObject::Shared(double)>> cases[] = {
        {"MDouble", [](double n) { return MDouble::Create(n); }},
        {"MFloat", [](double n) { return MFloat::Create(float(n)); }},
        {"MColor",
         [](double n) {
             return MColor::Create({10, n, 30, 255});
         }},
        {"MRectangle",
         [](double n) {
             return MRectangle::Create({1, 2, n, 4});
         }},
        {"MPoint2D",
         [](double n) {
             return MPoint2D::Create({n, 2});
         }},
        {"MPoint3D",
         [](double n) {
             return MPoint3D::Create({1, 2, n});
         }},
        {"MDoubleList",
         [](double n) {
             return listOf<MDoubleList>({0.5, n});
         }},
        {"MFloatList",
         [](double n) {
             return listOf<MFloatList>({float(n), 0.25f});
         }},
        {"MColorList",
         [](double n) {
             return listOf<MColorList>({{}, {n, 0, 0, 255}});
         }},
        {"MPoint2DList",
         [](double n) {
             return listOf<MPoint2DList>({{1, n}});
         }},
        {"MPoint3DList",
         [](double n) {
             return listOf<MPoint3DList>({{n, 2, 3}, {4, 5, 6}});
         }},
        {"MRectangleList",
         [](double n) {
             return listOf<MRectangleList>({{1, 2, 3, n}});
         }},
    };
    auto model = root(ObservedVector::make());
    auto slots = MStringObjectMap::Create();
    for (const auto& [name, make] : cases)
        slots->set(name, make(nan));
    model->addItem(slots);

    for (const auto& c : cases) {
        // Named apart: a lambda cannot take a structured binding.
        const std::string name = c.first;
        const auto& make = c.second;
        SCOPED_TRACE(name);
        // Each class starts with a redo waiting: an item is added and taken back. The new step
        // also drops what the class before left behind, so the history holds one step each time.
        ASSERT_TRUE(edit(model, [&] { model->addItem(entityNamed("undone")); }));
        ASSERT_TRUE(manager()->rollbackTransaction(model));
        auto stack = stackOf(model);
        ASSERT_TRUE(stack);
        const auto held = slots->get(name);
        // Tried with a value built anew and with a copy of the held scalar; both are other objects
        // than the one in the slot.
        for (const auto& same : {make(nan), held->duplicate(false)}) {
            const uint64_t steps = stack->getTransactions()->getItemCount();
            model->changedKeys.clear();
            ASSERT_TRUE(edit(model, [&] { slots->set(name, same); }));
            EXPECT_EQ(stack->getTransactions()->getItemCount(), steps);
            EXPECT_FALSE(manager()->canRollbackTransaction(model)) << "no step to undo";
            EXPECT_TRUE(manager()->canCommitTransaction(model)) << "the redo waits still";
            EXPECT_TRUE(model->changedKeys.empty()) << "nobody is told of a change";
            EXPECT_EQ(slots->get(name), held) << "the slot keeps the scalar it held";
        }
        // Negating a NaN flips its sign bit, and that alone must count as another value. The undo
        // then has to bring back the very object the slot held.
        ASSERT_TRUE(edit(model, [&] { slots->set(name, make(-nan)); }));
        EXPECT_TRUE(manager()->canRollbackTransaction(model)) << "the other sign is a step";
        ASSERT_TRUE(manager()->rollbackTransaction(model));
        EXPECT_EQ(slots->get(name), held);
    }
}

// Every scalar class the registry holds compares its values: a slot set to a new scalar of the value it holds
// is no step and leaves the redo waiting, whatever its class (a UUID, a bit field, a type name, a process's
// priority), and so is an entity's UUID set to the one it has. Another value is a step still.
TEST_F(TransactionTest, EveryRegisteredScalarSetToItsOwnValueIsNoStep)
{
    // Asking for the class registers it. Without these two calls the walk below might not meet
    // them, and the check of expected names would fail.
    NProcess::MProcessPriority::Class();
    MSerializerOptions::Class();
    auto model = root(ObservedVector::make());
    auto slots = MStringObjectMap::Create();
    auto entity = entityNamed("entity");
    entity->setUUID(MUUID::Create(MUUID::random()));
    model->addItem(slots);
    model->addItem(entity);
    std::vector<std::string> scalars;
    // Walks the registry instead of a fixed list, so a scalar class added later is tested without
    // a change here. Slots without a type, classes that are no scalars and abstract ones, which
    // cannot be created, are passed over.
    for (uint64_t i = 0; i < MObjectFactory::getClassCount(); ++i) {
        const auto type = MObjectFactory::getClass(i);
        // Left out: the serializer tests' stand-in whose text cannot be taken.
        if (!type || !type->inherits(MScalar::Class()) || type->isAbstract() ||
            type->getNameValue() == "SerThrowing")
            continue;
        auto value = MObjectFactory::Singleton()->createObject(type->getNameValue());
        ASSERT_TRUE(value && value->isScalar()) << type->getNameValue();
        // Each class gets a slot under its own name, holding the value a newly created object has.
        slots->set(type->getNameValue(), value);
        scalars.push_back(type->getNameValue());
    }
    // Guards the walk itself: if it found few classes or none, the loop below would pass without
    // testing anything.
    for (const char* name : {"MUUID", "MProcessPriority", "MTypeName", "MSerializerOptions",
                             "MObjectBitField", "MString", "MDouble", "MStringList"})
        EXPECT_NE(std::find(scalars.begin(), scalars.end(), name), scalars.end()) << name << " is registered";
    auto undone = entityNamed("before");
    model->addItem(undone);
    ASSERT_TRUE(edit(model, [&] { undone->setNameValue("after"); }));
    ASSERT_TRUE(manager()->rollbackTransaction(model));
    auto stack = stackOf(model);
    ASSERT_TRUE(stack);

    const auto expectNoStep = [&](const std::string& what, const std::function<void()>& change) {
        SCOPED_TRACE(what);
        // A step a class before made by mistake is undone, so that each class is judged alone.
        if (manager()->canRollbackTransaction(model)) {
            // Puts the history back to one undone step. A fatal assertion in this lambda returns
            // from the lambda alone, so one class that fails does not keep the rest from being
            // tested.
            ASSERT_TRUE(manager()->rollbackTransaction(model));
        }
        const uint64_t steps = stack->getTransactions()->getItemCount();
        model->changedKeys.clear();
        ASSERT_TRUE(edit(model, change));
        EXPECT_EQ(stack->getTransactions()->getItemCount(), steps);
        EXPECT_FALSE(manager()->canRollbackTransaction(model)) << "no step to undo";
        EXPECT_TRUE(manager()->canCommitTransaction(model)) << "the redo waits still";
        EXPECT_TRUE(model->changedKeys.empty()) << "nobody is told of a change";
    };
    for (const auto& name : scalars)
        expectNoStep(name, [&] {
            auto held = slots->get(name);
            auto copy = held->duplicate(false);
            // The copy has to be a different object, or the store below would show nothing about
            // how the class compares values.
            ASSERT_TRUE(copy && copy != held);
            slots->set(name, copy);
            EXPECT_EQ(slots->get(name), held) << "the slot keeps the scalar it held";
        });
    // A new UUID object with the entity's own value, stored through the typed setter and not
    // through a map slot.
    expectNoStep("an entity's UUID", [&] { entity->setUUID(MUUID::Create(entity->getUUIDValue())); });

    // Another value is a step: another UUID, another bit, a bit that has no name, another type's name.
    const std::pair<const char*, MObject::Shared> others[] = {
        {"MUUID", MUUID::Create(MUUID::random())},
        {"MSerializerOptions", MSerializerOptions::Create(1)},
        {"MObjectBitField", MObjectBitField::Create(uint32_t(1) << 31)},
        {"MTypeName", MTypeName::Create(std::string("MString"))},
    };
    for (const auto& other : others) {
        SCOPED_TRACE(other.first);
        // The counterpart of the loop above: a comparison that found everything equal would pass
        // there, and it is caught here because a different value must give a step. Each step is
        // undone so that the next class starts with nothing applied.
        ASSERT_TRUE(edit(model, [&] { slots->set(other.first, other.second); }));
        EXPECT_TRUE(manager()->canRollbackTransaction(model));
        ASSERT_TRUE(manager()->rollbackTransaction(model));
    }
}

// Outside every history a store of what a container holds already still takes place and is announced:
// objects kept out of undo (commands) set an object again to tell their observers.
TEST_F(TransactionTest, OutsideEveryHistoryAnObjectSetAgainIsAnnouncedAgain)
{
    // This root is not passed to root() and no edit is opened on it, so the list and its contents
    // have no history at all.
    auto list = ObservedVector::make();
    auto holder = TransactionChecks::ValueHolder::Create();
    list->addItem(holder);
    auto child = entityNamed("child");
    holder->setChild(child);
    holder->setTextValue("text");
    // Held so that the old scalar stays alive; otherwise a new one could be made at its address
    // and the last check would compare equal.
    auto text = holder->getText();
    list->changedKeys.clear();
    holder->setChild(child);
    holder->setTextValue("text");
    // Both stores are announced although nothing differs. In a tree with a history the same two
    // calls are silent and the held text scalar stays; here it is replaced by a new one.
    EXPECT_EQ(list->changedKeys, (std::vector<std::string>{"Child", "Text"}));
    EXPECT_NE(holder->getText(), text);
}

} // namespace
