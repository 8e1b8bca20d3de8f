/*
 * Exercises stacks as vectors whose last item is the top: pushing, popping by count, element type
 * checks, class lookup and undo. RemovalLog records the key announced for each removal, which lets
 * the tests see the order of pops and not just the final content. The undo case clears its
 * transactions from the singleton manager when done.
 */
#include "Reflection/MObjectFactory.h"
#include "Reflection/MObjectStack.h"
#include "Reflection/MTransactionManager.h"
#include "Reflection/MType.h"

#include "ReflectionProbes.h"

#include <gtest/gtest.h>

using namespace NReflection;
using ReflectionProbes::text;

namespace {

// Keeps the key texts of the removals a stack announces.
class RemovalLog : public MObjectStack
{
public:
    // Built with make_shared rather than a Create function, so the shared flag is set by hand.
    static std::shared_ptr<RemovalLog> make()
    {
        auto stack = std::make_shared<RemovalLog>();
        stack->setIsShared(true);
        return stack;
    }
    // Logs first and then forwards to the base class, so that the stack's own handling of a
    // removal still runs.
    void onItemRemoved(const std::string& key, const MObject::Shared& item) override
    {
        removed.push_back(key);
        MObjectStack::onItemRemoved(key, item);
    }
    std::vector<std::string> removed;
};

} // namespace

TEST(Stack, EmptyStackAnswersNullAndChangesNothing)
{
    auto stack = RemovalLog::make();
    EXPECT_EQ(stack->top(), nullptr);
    EXPECT_EQ(stack->pop(), nullptr);
    EXPECT_EQ(stack->pop(5), nullptr);
    // The largest possible count must not wrap around when it is set against a size of zero.
    EXPECT_EQ(stack->pop(~uint64_t(0)), nullptr);
    EXPECT_TRUE(stack->removed.empty());
}

TEST(Stack, PushAndPopWorkAtTheTop)
{
    auto stack = RemovalLog::make();
    auto a = text("a"), b = text("b");
    EXPECT_TRUE(stack->push(a));
    EXPECT_TRUE(stack->push(b));
    EXPECT_EQ(a->getOwner(), stack);
    EXPECT_EQ(stack->top(), b);
    EXPECT_EQ(stack->count(), 2u);
    EXPECT_EQ(stack->pop(), b);
    EXPECT_EQ(stack->pop(), a);
    // The keys are the positions as text. Popping takes b at 1 before a at 0, so the log reads
    // backwards.
    EXPECT_EQ(stack->removed, (std::vector<std::string>{"1", "0"}));
}

// Pushes the texts "0", "1", "2" and so on, so that an item's text equals its position and its
// key, then pops several at once.
TEST(Stack, PopWithACount)
{
    struct Case
    {
        int pushed;
        uint64_t count;
        const char* answer; // text of the answer, or null
        std::vector<std::string> removed;
        uint64_t left;
    };
    // The answer is the last item removed, not the old top: popping 2 of 3 removes "2" and "1" and
    // answers "1". Asking for more than there is empties the stack but answers null, and a count
    // of 0 changes nothing.
    const Case cases[] = {
        {3, 2, "1", {"2", "1"}, 1},
        {2, 3, nullptr, {"1", "0"}, 0},
        {2, 0, nullptr, {}, 2},
        {1, 1, "0", {"0"}, 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.count);
        auto stack = RemovalLog::make();
        for (int i = 0; i < c.pushed; ++i)
            stack->push(text(std::to_string(i)));
        auto answer = stack->pop(c.count);
        // Keeps the null pointer in the table out of the string comparison.
        if (c.answer) {
            ASSERT_TRUE(answer);
            EXPECT_EQ(answer->toString(), c.answer);
        } else {
            EXPECT_EQ(answer, nullptr);
        }
        EXPECT_EQ(stack->removed, c.removed);
        EXPECT_EQ(stack->count(), c.left);
    }
}

TEST(Stack, NullTopAndWrongClass)
{
    auto stack = MObjectStack::Create();
    // Null is a legal item, so a null top doesn't mean that the stack is empty; hasItems tells the
    // two apart.
    stack->push(nullptr);
    EXPECT_EQ(stack->top(), nullptr);
    EXPECT_TRUE(stack->hasItems());

    auto strings = MStringStack::Create();
    auto wrong = MIndex::Create(uint64_t(1));
    // The typed stack refuses an item of another class through both push and add. The refused item
    // isn't stored and gets no owner.
    EXPECT_FALSE(strings->push(wrong));
    EXPECT_FALSE(strings->add(wrong));
    EXPECT_EQ(strings->count(), 0u);
    EXPECT_EQ(wrong->getOwner(), nullptr);
    EXPECT_TRUE(strings->push(MString::Create("s")));
    EXPECT_EQ(strings->top()->toString(), "s");
}

TEST(Stack, IsAVectorToo)
{
    auto stack = MObjectStack::Create();
    auto a = text("a"), b = text("b"), c = text("c");
    stack->push(a);
    stack->push(b);
    IVector& vector = *stack;
    // Position 2 is one past the last item, so the insertion appends and c becomes the new top.
    vector.insert(2, c);
    EXPECT_EQ(stack->top(), c);
    vector.remove(uint64_t(2));
    EXPECT_EQ(stack->top(), b);

    // The cast finds the stack interface from a plain object pointer and gives null for an object
    // that isn't a stack.
    auto asStack = IStack::Cast(MObject::Shared(stack));
    ASSERT_TRUE(asStack);
    EXPECT_TRUE(asStack->isStack());
    EXPECT_EQ(IStack::Cast(MObject::Shared(MString::Create("x"))), nullptr);
}

// Looks each stack class up by name, checks that it inherits from the matching vector class, and
// creates an instance through the class alone.
TEST(Stack, TypesDeriveFromTheVectorOfTheirElement)
{
    MObjectFactory::Singleton()->defineTypes();
    const std::pair<const char*, const char*> names[] = {
        {"MObjectStack", "MObjectVector"},   {"MStringStack", "MStringVector"},
        {"MIntegerStack", "MIntegerVector"}, {"MIndexStack", "MIndexVector"},
        {"MUUIDStack", "MUUIDVector"},
    };
    MObjectStack::Class();
    MStringStack::Class();
    MIntegerStack::Class();
    MIndexStack::Class();
    MUUIDStack::Class();
    for (const auto& name : names) {
        SCOPED_TRACE(name.first);
        auto type = MObjectFactory::findClass(name.first);
        ASSERT_TRUE(type);
        auto parent = MObjectFactory::findClass(name.second);
        ASSERT_TRUE(parent);
        EXPECT_TRUE(type->inherits(parent));
        auto made = type->createObject();
        ASSERT_TRUE(made);
        EXPECT_TRUE(made->isShared());
        EXPECT_TRUE(IStack::Cast(made));
    }
}

TEST(Stack, PushAndPopAreUndoneAsVectorEdits)
{
    MObjectFactory::Singleton()->defineTypes();
    MString::Class();
    MObjectStack::Class();
    const auto& manager = MTransactionManager::Singleton();
    auto stack = MObjectStack::Create();
    auto a = text("a"), b = text("b"), c = text("c");
    stack->push(a);
    stack->push(b);
    // The two pushes above happen before the transaction, so a rollback goes back to a and b and
    // not to an empty stack.
    ASSERT_TRUE(manager->beginTransaction(stack, 1));
    EXPECT_EQ(stack->pop(2), a);
    stack->push(c);
    ASSERT_TRUE(manager->endTransaction(stack, 1));
    EXPECT_EQ(stack->values(), (MObjectList{c}));
    // Takes back the push of c and both removals together, restoring the original order.
    ASSERT_TRUE(manager->rollbackTransaction(stack));
    EXPECT_EQ(stack->values(), (MObjectList{a, b}));
    // Applies the undone edits again, in contrast to the rollback.
    ASSERT_TRUE(manager->commitTransaction(stack));
    EXPECT_EQ(stack->values(), (MObjectList{c}));
    manager->clearTransactions(stack.get());
}
