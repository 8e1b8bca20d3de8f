/*
 * Drives undo and redo commands against a model whose name changes are recorded as transactions,
 * and checks when a command is offered, what it restores and what its observers hear. The rename
 * helper wraps one name change in a begin and end pair, and boundTo gives a command its target
 * before initializing it. Helper and commands meet in the MTransactionManager singleton, so a test
 * sees the effect of its steps only through the model and the commands bound to it.
 */
#include "CommandProbes.h"
#include "ReflectionProbes.h"

#include "Command/CUndoModel.h"
#include "Model/MModel.h"
#include "Reflection/MTransactionManager.h"

#include <gtest/gtest.h>

using namespace NModel;
using namespace NReflection;
using CommandProbes::isOffered;
using CommandProbes::playAction;

namespace {

// An undo step that renames the project.
void rename(const MModel::Shared& model, const std::string& name, int64_t step)
{
    const auto& manager = MTransactionManager::Singleton();
    // A failed ASSERT leaves this helper but not the calling test, which then goes on with the
    // name unchanged.
    ASSERT_TRUE(manager->beginTransaction(model, step));
    model->setNameValue(name);
    ASSERT_TRUE(manager->endTransaction(model, step));
}

template <class C> typename C::Shared boundTo(const MObject::Shared& target)
{
    auto command = C::Create();
    command->setTarget(target);
    command->initialize();
    return command;
}

} // namespace

TEST(UndoRedoTest, AreOfferedExactlyWhenTheStepIsPossible)
{
    auto model = MModel::Create();
    model->setNameValue("start");
    auto undo = boundTo<CUndoModel>(model);
    auto redo = boundTo<CRedoModel>(model);
    // The stack is there although no step has been recorded, so its presence does not mean that
    // undo is possible.
    EXPECT_TRUE(MTransactionManager::Singleton()->getTransactionStack(model));
    EXPECT_FALSE(isOffered(undo));
    EXPECT_FALSE(isOffered(redo));

    rename(model, "one", 1);
    rename(model, "two", 2);
    EXPECT_FALSE(isOffered(redo));
    auto run = playAction(undo, nullptr);
    EXPECT_TRUE(run.executed && run.result);
    EXPECT_EQ(model->getNameValue(), "one");
    EXPECT_TRUE(isOffered(redo));
    EXPECT_TRUE(playAction(undo, nullptr).result);
    EXPECT_EQ(model->getNameValue(), "start");
    EXPECT_FALSE(isOffered(undo));

    EXPECT_TRUE(playAction(redo, nullptr).result);
    EXPECT_EQ(model->getNameValue(), "one");
    // A new edit drops what was undone.
    rename(model, "other", 3);
    // The redo before had left "two" waiting behind "one". The edit to "other" drops it, so the
    // next undo returns to "one".
    EXPECT_FALSE(isOffered(redo));
    EXPECT_TRUE(playAction(undo, nullptr).result);
    EXPECT_EQ(model->getNameValue(), "one");
}

TEST(UndoRedoTest, TellTheirObserversOfEveryStep)
{
    auto model = MModel::Create();
    auto undo = boundTo<CUndoModel>(model);
    // boundTo has already initialized the command, so this is a second call; the undo must work
    // after it too.
    undo->initialize();
    auto observer = ReflectionProbes::ProbeEntity::Create();
    undo->addObserver(observer);
    rename(model, "one", 1);
    EXPECT_TRUE(playAction(undo, nullptr).result);
    bool heardTarget = false;
    for (const auto& change : observer->changes)
        heardTarget = heardTarget || (change.kind == "change" && change.key == "Target");
    EXPECT_TRUE(heardTarget);
}

TEST(UndoRedoTest, AreNeverOfferedForOtherTargets)
{
    auto other = MString::Create("not a project");
    auto undo = boundTo<CUndoModel>(other);
    auto redo = boundTo<CRedoModel>(other);
    EXPECT_FALSE(isOffered(undo));
    EXPECT_FALSE(isOffered(redo));
    auto lone = CUndoModel::Create();
    EXPECT_FALSE(playAction(lone, nullptr).active);
    // Being inactive is not the only guard: running the command directly without a target also
    // reports failure.
    EXPECT_FALSE(lone->execute(NProcess::MTask::Create(lone)));
}

// A command that renames the project to the name it has changes nothing: no step, the redo stays, and a
// project at its saved state stays unmodified.
TEST(UndoRedoTest, AnEditThatChangesNothingKeepsTheRedoAndTheSavedState)
{
    auto model = MModel::Create();
    auto undo = boundTo<CUndoModel>(model);
    auto redo = boundTo<CRedoModel>(model);
    rename(model, "one", 1);
    // Clearing the flag after the first step marks the saved state, so an empty second step that
    // touched it would show.
    model->setModifiedValue(false);
    rename(model, "one", 2);
    EXPECT_FALSE(model->getModifiedValue());
    rename(model, "two", 3);
    EXPECT_TRUE(playAction(undo, nullptr).result);
    ASSERT_EQ(model->getNameValue(), "one");
    rename(model, "one", 4);
    EXPECT_TRUE(isOffered(redo)) << "the redo waits still";
    EXPECT_TRUE(playAction(redo, nullptr).result);
    EXPECT_EQ(model->getNameValue(), "two");
    // The manager is a singleton and outlives the test, so the steps of this model are dropped
    // here.
    MTransactionManager::Singleton()->clearTransactions(model.get());
}
