#include "ProjectProbes.h"

#include "Command/MModelCommand.h"
#include "Model/MModelContext.h"
#include "Reflection/MField.h"
#include "Reflection/MTransactionManager.h"

#include <gtest/gtest.h>

using namespace ProjectProbes;
using namespace NReflection;
using NCommand::MModelCommand;

namespace {

class ModelCommandTest : public ProjectFixture
{
protected:
    // A command bound as the object factory binds it: made, given target and owner, initialised again.
    MModelCommand::Shared bound(const MObject::Shared& target, const MObject::Shared& owner)
    {
        auto command = MModelCommand::Create();
        command->setTarget(target);
        command->setOwner(owner);
        command->initialize();
        return command;
    }
    uint64_t observersOfContext(const std::shared_ptr<MModel>& model)
    {
        return model->getContext()->getObserverCount();
    }
};

} // namespace

TEST_F(ModelCommandTest, KnowsItsProjectOnlyThroughAProjectOwner)
{
    auto model = openProject("Mine");
    auto document = model->assembly(0)->getDocument(0);

    auto loose = MModelCommand::Create(document);
    EXPECT_EQ(loose->getTarget(), document);
    EXPECT_FALSE(loose->getModel());
    EXPECT_FALSE(loose->getContext());
    EXPECT_FALSE(bound(document, application)->getModel());
    EXPECT_FALSE(bound(document, document)->getModel());

    auto command = bound(document, model);
    EXPECT_EQ(command->getModel(), model);
    EXPECT_EQ(command->getContext(), model->getContext());
    EXPECT_EQ(command->getTargetObject<MDocument>(), document);
    // A target of another class than asked for is none.
    EXPECT_FALSE(command->getTargetObject<MDocumentAssembly>());
    EXPECT_FALSE(MModelCommand::Create()->getTargetObject<MDocument>());
    EXPECT_TRUE(MModelCommand::Class()->getFieldDef("Model")->getIsReferenceValue());
}

TEST_F(ModelCommandTest, FollowsTheSelectionOnceBoundAndObservesItOnce)
{
    auto model = openProject("Mine");
    const uint64_t before = observersOfContext(model);
    auto command = bound(model, model);
    command->initialize();
    command->initialize();
    EXPECT_EQ(observersOfContext(model), before + 1);

    auto watcher = ReflectionProbes::ProbeEntity::Create();
    command->addObserver(watcher);
    model->getContext()->addContextItem(model->assembly(0)->getDocument(0));
    ASSERT_FALSE(watcher->changes.empty());
    EXPECT_EQ(watcher->changes.back().source, command.get());

    // A released command simply drops out; the selection goes on working for the others.
    auto other = bound(model, model);
    auto otherWatcher = ReflectionProbes::ProbeEntity::Create();
    other->addObserver(otherWatcher);
    command.reset();
    model->getContext()->addContextItem(model->assembly(0));
    EXPECT_FALSE(otherWatcher->changes.empty());
}

TEST_F(ModelCommandTest, KeepsItsProjectUnderTheOwnerRulesExceptThroughTheField)
{
    auto first = openProject("First");
    auto second = openProject("Second");
    auto command = bound(first, first);
    command->setModel(second);
    EXPECT_EQ(command->getModel(), first);
    command->setModel(std::static_pointer_cast<MModel>(std::shared_ptr<MObject>()));
    EXPECT_EQ(command->getModel(), first);
    ASSERT_TRUE(command->setField("Model", second));
    EXPECT_EQ(command->getModel(), second);
    EXPECT_EQ(command->getField("Model"), second);

    auto fresh = MModelCommand::Create();
    fresh->setModel(second);
    EXPECT_EQ(fresh->getModel(), second);
}

TEST_F(ModelCommandTest, ACopyKeepsTheRunDataButNoProject)
{
    auto model = openProject("Mine");
    auto command = bound(model, model);
    command->setIsConfirmed(false);
    command->setNameValue("Named");
    const uint64_t before = observersOfContext(model);
    auto copy = MModelCommand::Create(*command);
    EXPECT_FALSE(copy->getModel());
    EXPECT_EQ(copy->getTarget(), model);
    EXPECT_EQ(copy->getNameValue(), "Named");
    EXPECT_TRUE(copy->getIsConfirmed()) << "initialize sets the confirmed flag of every new command";
    EXPECT_EQ(observersOfContext(model), before);
}

TEST_F(ModelCommandTest, ATransactionScopeIsOneUndoStepEndedOnEveryPath)
{
    auto model = openProject("Mine");
    auto command = bound(model, model);
    const auto& manager = MTransactionManager::Singleton();
    {
        NCommand::MModelTransaction step(model, command.get());
        model->setNameValue("Renamed");
        model->assembly(0)->setNameValue("Track");
    }
    // Closed when the scope was left: the step can be undone, all of it at once.
    ASSERT_TRUE(manager->canRollbackTransaction(model));
    (void)manager->rollbackTransaction(model);
    EXPECT_FALSE(manager->canRollbackTransaction(model));
    EXPECT_EQ(model->getNameValue(), "Mine");
    EXPECT_NE(model->assembly(0)->getNameValue(), "Track");
}
