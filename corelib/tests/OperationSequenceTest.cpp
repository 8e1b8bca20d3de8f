/*
 * Checks how operations and the sequences that hold them are enabled, linked, filtered and run,
 * using probe operations that count what is done to them. Many tests build a Stack, wrap its
 * sequence in an operation task, drive the task or the sequence directly, and then read the
 * probes' counters. The task carries the context and the pass, so tests that pass no task, or a
 * plain MTask, show what an operation answers without them. The last test runs nested tasks and
 * reads the thread's one-shot flag from inside the running bodies.
 */
#include "ProcessProbes.h"

#include "Core/OneShotRun.h"
#include "Process/MOperationContext.h"
#include "Process/MOperationSequence.h"
#include "Process/MOperationTask.h"
#include "Reflection/AttributeKeys.h"
#include "Reflection/ClassDefinition.h"
#include "Reflection/MContext.h"

#include <gtest/gtest.h>

#include <vector>

using namespace ProcessProbes;
using namespace NReflection;

namespace {

// A sequence that accepts a class nobody registered.
class StrictSequence : public MOperationSequence
{
    ZAVREK_CLASS(StrictSequence, MOperationSequence, ZAVREK_NO_FIELDS)
};

// The decoration holds a class name rather than a class, so it can name one that does not exist.
// getAcceptedOperationType() then answers null, and acceptsOperationType() refuses even
// ProbeOperation.
ZAVREK_DEFINE_CLASS(StrictSequence, "MOperationSequence", ZAVREK_NO_FIELDS,
                    type->setDecoration(Attribute::ConstraintAccepts,
                                        MStringList::CreateFromString("NoSuchOperation"));)

// An operation that takes part in pass 1 only.
class SecondPass : public ProbeOperation
{
    ZAVREK_CLASS(SecondPass, ProbeOperation, ZAVREK_NO_FIELDS)

public:
    // The pass alone decides; the task is ignored. With the context at pass 1 this operation is
    // enabled while a plain ProbeOperation is not.
    bool acceptsPass(uint64_t pass, const std::shared_ptr<MOperationTask>&) override { return pass == 1; }
};

ZAVREK_DEFINE_CLASS(SecondPass, "ProbeOperation", ZAVREK_NO_FIELDS)

struct Stack
{
    MOperationSequence::Shared sequence = MOperationSequence::Create();
    // The same objects as in the sequence, at the same indexes right after construction. Later
    // changes made through the sequence do not touch this vector, so a removed operation can still
    // be reached here.
    std::vector<ProbeOperation::Shared> operations;
    // A count of 0 leaves a sequence with an empty list, which behaves differently from a sequence
    // whose list is null.
    explicit Stack(int count)
    {
        for (int i = 0; i < count; ++i) {
            operations.push_back(ProbeOperation::Create());
            sequence->addOperation(operations.back());
        }
    }
    // Sums over the vector, not the sequence: an operation added to the sequence afterwards is not
    // included.
    int runs() const
    {
        int total = 0;
        for (const auto& operation : operations)
            total += operation->runs;
        return total;
    }
};

} // namespace

TEST(Operation, FindsItsContextAndPassThroughTheTask)
{
    auto operation = ProbeOperation::Create();
    EXPECT_FALSE(MOperation::getOperationContext(nullptr));
    // A plain task with a plain MContext has no operation context to find, so the operation counts
    // as disabled, just as it does with no task at all.
    auto plain = MTask::Create(operation, MTaskController::Create(), MContext::Create(), nullptr, "");
    EXPECT_FALSE(MOperation::getOperationContext(plain));
    EXPECT_FALSE(operation->isEnabled(plain));
    EXPECT_FALSE(operation->isEnabled(nullptr));

    auto task = makeOperationTask(operation);
    auto context = MOperation::getOperationContext(task);
    ASSERT_TRUE(context);
    EXPECT_TRUE(operation->isEnabled(task));
    // The context found through the task is the task's own, so the new pass is seen by the next
    // isEnabled(task).
    context->setPassValue(1);
    EXPECT_FALSE(operation->isEnabled(task));
    auto second = SecondPass::Create();
    EXPECT_TRUE(second->isEnabled(task));
    // Both conditions must hold: pass 1 still suits this operation, but its own enabled value now
    // rules it out.
    second->setEnabledValue(false);
    EXPECT_FALSE(second->isEnabled(task));
}

TEST(Operation, AddsSubOperationsOnlyWhereTheyAreAccepted)
{
    auto parent = ProbeOperation::Create();
    auto child = ProbeOperation::Create();
    // Without a sub-sequence there is nowhere to put the child, and the parent does not create one
    // on demand.
    EXPECT_FALSE(parent->addSubOperation(child));
    EXPECT_FALSE(parent->hasSubOperations());

    auto sub = MOperationSequence::Create();
    parent->setSubOperations(sub);
    // An empty sub-sequence does not count as having sub-operations; the answer turns true with
    // the first one added.
    EXPECT_FALSE(parent->hasSubOperations());
    EXPECT_FALSE(parent->addSubOperation(nullptr));
    EXPECT_TRUE(parent->addSubOperation(child));
    EXPECT_TRUE(parent->hasSubOperations());
    // Adding through the parent also links the child to the sub-sequence, and getParentOperation()
    // leads from there back to the parent.
    EXPECT_EQ(child->getOperationSequence(), sub);
    EXPECT_EQ(child->getParentOperation(), parent);

    // A sub-sequence without its list refuses: the operation is left as it was.
    auto refusing = MOperationSequence::Create();
    refusing->setOperations(nullptr);
    auto other = ProbeOperation::Create();
    other->setSubOperations(refusing);
    auto orphan = ProbeOperation::Create();
    EXPECT_FALSE(other->addSubOperation(orphan));
    EXPECT_FALSE(orphan->getOperationSequence());

    // A top-level operation has no parent.
    Stack stack(1);
    EXPECT_FALSE(stack.operations[0]->getParentOperation());
}

TEST(Operation, FindsTheSequenceThatListsIt)
{
    // Put straight into the list it names no sequence, yet the list's sequence is found.
    Stack stack(2);
    // A reference into the Stack's vector, valid as long as nothing is pushed to that vector; the
    // later addition goes to the sequence only.
    const auto& direct = stack.operations[1];
    ASSERT_FALSE(direct->getOperationSequence());
    EXPECT_EQ(direct->findListingSequence(), stack.sequence);

    // Its own link, when that sequence lists it.
    auto parent = ProbeOperation::Create();
    parent->setSubOperations(MOperationSequence::Create());
    auto child = ProbeOperation::Create();
    ASSERT_TRUE(parent->addSubOperation(child));
    EXPECT_EQ(child->findListingSequence(), parent->getSubOperations());

    // A link to a sequence that does not list it (as a compose step names the sequence it runs) gives
    // way to the sequence it stands in.
    Stack runs(1);
    direct->setOperationSequence(runs.sequence);
    EXPECT_EQ(direct->findListingSequence(), stack.sequence);

    // Owned elsewhere before it was listed: the sequence only holds it.
    auto keeper = MOperationVector::Create();
    auto kept = ProbeOperation::Create();
    ASSERT_TRUE(keeper->addItem(kept));
    ASSERT_EQ(kept->getOwner(), keeper);
    ASSERT_TRUE(stack.sequence->addOperation(kept));
    // Adding succeeds but leaves the first owner in place, so the owner link alone would lead to
    // keeper and not to the sequence.
    ASSERT_EQ(kept->getOwner(), keeper);
    EXPECT_EQ(kept->findListingSequence(), stack.sequence);

    // Taken out of the list, or never in one, nothing lists it, whatever it names.
    ASSERT_TRUE(stack.sequence->removeOperation(direct));
    // The operation still names runs.sequence from the step above, but that sequence's list does
    // not hold it, so the link by itself yields nothing.
    EXPECT_FALSE(direct->findListingSequence());
    EXPECT_FALSE(ProbeOperation::Create()->findListingSequence());
}

TEST(OperationSequence, RunsEnabledOperationsInOrderAndStopsAtTheFirstFailure)
{
    Stack stack(3);
    stack.operations[1]->fail = true;
    auto task = makeOperationTask(stack.sequence);
    // Starting at 0 makes the value read after the run equal to the number of operations counted.
    task->getProgressIndicator()->initializeProgress(0, 3, 0);
    EXPECT_FALSE(task->execute());
    EXPECT_EQ(stack.operations[0]->runs, 1);
    EXPECT_EQ(stack.operations[1]->runs, 1);
    EXPECT_EQ(stack.operations[2]->runs, 0);
    // The failing operation is counted too: operation 0 succeeds, operation 1 fails, operation 2
    // is never reached, which gives 2.
    EXPECT_EQ(task->getProgressIndicator()->getValue(), 2);

    // A disabled operation is initialized, validated and asked, but neither run nor counted.
    Stack skipping(3);
    skipping.operations[1]->setEnabledValue(false);
    auto second = makeOperationTask(skipping.sequence);
    second->getProgressIndicator()->initializeProgress(0, 3, 0);
    EXPECT_TRUE(second->validate());
    EXPECT_TRUE(second->isActive());
    EXPECT_TRUE(second->execute());
    EXPECT_EQ(skipping.runs(), 2);
    EXPECT_EQ(second->getProgressIndicator()->getValue(), 2);
    for (const auto& operation : skipping.operations) {
        // Exactly 1 after validate, isActive and execute in turn: execute neither initializes nor
        // validates the operations a second time.
        EXPECT_EQ(operation->initializations, 1);
        EXPECT_EQ(operation->validations, 1);
        EXPECT_EQ(operation->activeQueries, 1);
    }
}

TEST(OperationSequence, RunsWithoutATaskOrProgressIndicator)
{
    Stack stack(2);
    auto task = makeOperationTask(stack.sequence);
    task->setProgressIndicator(nullptr);
    EXPECT_TRUE(stack.sequence->execute(task));
    // A null type list means no filter, so both operations run again: 2 calls times 2 operations
    // make the 4 below. An empty list would run none.
    EXPECT_TRUE(stack.sequence->execute(task, nullptr));
    EXPECT_EQ(stack.runs(), 4);
    // Without a task no operation is enabled, and nothing is dereferenced.
    EXPECT_FALSE(stack.sequence->execute(nullptr));
    // Only execute fails for want of a task; initialize and validate still answer true.
    EXPECT_TRUE(stack.sequence->initialize(nullptr));
    EXPECT_TRUE(stack.sequence->validate(nullptr));
}

TEST(OperationSequence, EmptyOrDisabledSequencesRunNothing)
{
    Stack empty(0);
    auto task = makeOperationTask(empty.sequence);
    // With nothing to run, an empty sequence reports itself as disabled and execute answers false,
    // though its own enabled value was never changed. initialize still succeeds.
    EXPECT_FALSE(empty.sequence->isEnabled(task));
    EXPECT_FALSE(empty.sequence->execute(task));
    EXPECT_FALSE(empty.sequence->execute(task, nullptr));
    EXPECT_TRUE(empty.sequence->initialize(task));

    Stack disabled(2);
    disabled.sequence->setEnabledValue(false);
    EXPECT_FALSE(disabled.sequence->isEnabled(makeOperationTask(disabled.sequence)));
}

TEST(OperationSequence, FiltersByTypeAndTellsTheOperationTask)
{
    Stack stack(2);
    auto other = ProbeOtherOperation::Create();
    stack.sequence->addOperation(other);
    auto context = MOperationContext::Create();
    auto task = MOperationTask::Create();
    task->setContext(context);
    task->setController(MTaskController::Create());
    task->setRunnable(stack.sequence);
    task->initialize();

    auto none = MTypeVector::Create();
    // An empty list matches no type, so nothing runs, yet execute answers true: filtering
    // everything out is not a failure.
    EXPECT_TRUE(stack.sequence->execute(task, none));
    EXPECT_EQ(stack.runs(), 0);
    auto probes = MTypeVector::Create();
    probes->addItem(ProbeOperation::Class());
    EXPECT_TRUE(stack.sequence->execute(task, probes));
    // The filter lets the two ProbeOperation objects through. The third operation is not in the
    // Stack's vector, so this sum says nothing about it.
    EXPECT_EQ(stack.runs(), 2);
    // execute leaves the filter on the task, where the very same list can be read back.
    EXPECT_EQ(task->getOperationTypes(), probes);
    EXPECT_EQ(stack.sequence->getOperationsOfType(ProbeOperation::Class())->getItemCount(), 2u);
}

TEST(OperationSequence, TellsTheOtherOperationsOfAParameterChange)
{
    Stack stack(3);
    stack.operations[2]->changeAnswer = false;
    // The parameter belongs to operation 1, which makes that operation the source of the change
    // and the one the sequence leaves out.
    auto parameter = stack.operations[1]->getAmount();
    // The false answer of operation 2 becomes the answer of the whole sequence.
    EXPECT_FALSE(stack.sequence->parameterChanged(parameter, nullptr));
    EXPECT_EQ(stack.operations[0]->parameterChanges, 1);
    EXPECT_EQ(stack.operations[1]->parameterChanges, 0);
    EXPECT_EQ(stack.operations[2]->parameterChanges, 1);
}

TEST(OperationSequence, AnswersAcceptedAndCommonTypes)
{
    auto sequence = MOperationSequence::Create();
    EXPECT_EQ(sequence->getAcceptedOperationType(), MOperation::Class());
    EXPECT_TRUE(sequence->acceptsOperationType(ProbeOperation::Class()));
    EXPECT_FALSE(sequence->acceptsOperationType(nullptr));
    // With no operations to compare, the common type is the accepted one.
    EXPECT_EQ(sequence->getCommonOperationType(), MOperation::Class());

    auto strict = StrictSequence::Create();
    EXPECT_FALSE(strict->getAcceptedOperationType());
    EXPECT_FALSE(strict->acceptsOperationType(ProbeOperation::Class()));

    sequence->addOperation(ProbeDerivedOperation::Create());
    // The common type widens as operations join: a lone derived probe gives its own class, adding
    // a ProbeOperation gives ProbeOperation, and adding the unrelated probe leaves only
    // MOperation.
    EXPECT_EQ(sequence->getCommonOperationType(), ProbeDerivedOperation::Class());
    sequence->addOperation(ProbeOperation::Create());
    EXPECT_EQ(sequence->getCommonOperationType(), ProbeOperation::Class());
    sequence->addOperation(ProbeOtherOperation::Create());
    EXPECT_EQ(sequence->getCommonOperationType(), MOperation::Class());

    // Adding an empty vector changes nothing and is answered with false.
    EXPECT_FALSE(sequence->addOperations(MOperationVector::Create()));
    EXPECT_FALSE(sequence->getOperation(3));
    EXPECT_TRUE(sequence->hasOperation(2));
    // The uint64_t argument selects removal by position; the other overload takes the operation
    // itself.
    EXPECT_TRUE(sequence->removeOperation(uint64_t(0)));
    EXPECT_EQ(sequence->getOperationCount(), 2u);
}

TEST(OperationSequence, ResetsEveryOperation)
{
    Stack stack(2);
    // Moves the amount away from its default of 1.5, so the check below can only pass if the reset
    // reached it.
    stack.operations[0]->getAmount()->setValue(7.0);
    EXPECT_TRUE(stack.sequence->resetToDefault());
    EXPECT_EQ(stack.operations[0]->getAmount()->getValue(), 1.5);
    EXPECT_TRUE(ProbeOtherOperation::Create()->resetToDefault());
}

TEST(OperationSequence, ReachesItsOperationsByPositionAndIdentity)
{
    Stack stack(2);
    auto& sequence = stack.sequence;
    auto first = stack.operations[0];
    EXPECT_FALSE(sequence->getOperation(2));
    EXPECT_FALSE(sequence->hasOperation(uint64_t(2)));
    // A sequence with a list accepts a null operation, in keeping with the empty slots it may
    // hold. Without its list it refuses null as well.
    EXPECT_TRUE(sequence->acceptsOperation(nullptr));
    EXPECT_TRUE(sequence->acceptsOperation(ProbeOtherOperation::Create()));

    // Setting at the end appends; two past the end leaves one empty slot between.
    auto appended = ProbeOperation::Create();
    ASSERT_TRUE(sequence->setOperation(2, appended));
    EXPECT_EQ(sequence->getOperationCount(), 3u);
    EXPECT_EQ(sequence->getOperation(2), appended);
    auto far = ProbeOperation::Create();
    ASSERT_TRUE(sequence->setOperation(4, far));
    EXPECT_EQ(sequence->getOperationCount(), 5u);
    EXPECT_FALSE(sequence->getOperation(3));
    // By position, hasOperation() asks whether the slot exists, not whether it is filled: slot 3
    // is empty and still answers true.
    EXPECT_TRUE(sequence->hasOperation(uint64_t(3)));

    // Identity, not equality: a copy of a held operation is not held.
    auto copy = std::dynamic_pointer_cast<MOperation>(first->duplicate(true));
    ASSERT_TRUE(copy);
    EXPECT_FALSE(sequence->hasOperation(copy));
    EXPECT_FALSE(sequence->removeOperation(copy));
    EXPECT_TRUE(sequence->hasOperation(first));

    // An operation held twice leaves both positions at once.
    ASSERT_TRUE(sequence->setOperation(3, first));
    // The list goes from first, operation 1, appended, first, far to operation 1, appended, far.
    // Hence the count of 3 and operation 1 at position 0.
    EXPECT_TRUE(sequence->removeOperation(first));
    EXPECT_FALSE(sequence->hasOperation(first));
    EXPECT_EQ(sequence->getOperationCount(), 3u);
    EXPECT_EQ(sequence->getOperation(0), stack.operations[1]);
    // Position 3 is one past the end after the double removal, so nothing is taken out.
    EXPECT_FALSE(sequence->removeOperation(uint64_t(3)));
    EXPECT_TRUE(sequence->removeOperation(uint64_t(2)));
    EXPECT_EQ(sequence->getOperationCount(), 2u);

    // Without its list a sequence holds nothing and changes nothing.
    auto bare = MOperationSequence::Create();
    // A null list is not an empty one: setOperation(0, ...) would append to an empty list, but
    // here there is nothing to append to.
    bare->setOperations(nullptr);
    EXPECT_EQ(bare->getOperationCount(), 0u);
    EXPECT_FALSE(bare->getOperation(0));
    EXPECT_FALSE(bare->hasOperation(uint64_t(0)));
    EXPECT_FALSE(bare->hasOperation(first));
    EXPECT_FALSE(bare->addOperation(first));
    EXPECT_FALSE(bare->setOperation(0, first));
    EXPECT_FALSE(bare->removeOperation(uint64_t(0)));
    EXPECT_FALSE(bare->removeOperation(first));
    EXPECT_FALSE(bare->acceptsOperation(nullptr));
    EXPECT_FALSE(bare->acceptsOperation(first));
}

// Work run by an operation task is one-shot unless its context is a live preview, and the outermost task on
// the thread decides: a task an operation runs with a context of its own inside a preview stays live, as
// does the thread once the task has ended.
TEST(OperationTask, TellsItsThreadWhetherItsPicturesServeOneRun)
{
    EXPECT_FALSE(NCore::OneShotRun::active());
    for (const bool preview : {false, true}) {
        SCOPED_TRACE(preview ? "a preview" : "no preview");
        auto outer = ProbeOperation::Create();
        auto inner = ProbeOperation::Create();
        std::vector<bool> seen;
        // The outer body records its value before it starts the nested task, so seen holds the
        // outer answer first and the inner one second.
        inner->body = [&](const ProbeOperation::TaskShared&) { seen.push_back(NCore::OneShotRun::active()); };
        outer->body = [&](const ProbeOperation::TaskShared&) {
            seen.push_back(NCore::OneShotRun::active());
            // The nested context is left without a preview value of its own, so only the outer
            // task can make the inner body see a live preview.
            auto nested = MOperationTask::Create(inner, MTaskController::Create(),
                                                 MOperationContext::Create(), nullptr, std::string());
            // One pass, from 0 to 0, so the body runs once; the expected size of seen depends on
            // it.
            nested->setFromToPass(0, 0);
            (void)nested->execute();
        };
        auto context = MOperationContext::Create();
        context->setIsPreviewValue(preview);
        auto task = MOperationTask::Create(outer, MTaskController::Create(), context, nullptr, std::string());
        task->setFromToPass(0, 0);
        ASSERT_TRUE(task->execute());
        // Two equal entries, one per body: both true without a preview, both false inside one.
        EXPECT_EQ(seen, std::vector<bool>(2, !preview));
        EXPECT_FALSE(NCore::OneShotRun::active());
    }
}
