/*
 * Checks how a command, its task and a controller work together, above all that an answer given
 * after initialisation is still there when the command runs. The task sits in the middle: the
 * controller reaches the command only through it, and the confirmed flag stays on the command.
 */
#include "ProcessProbes.h"

#include "Command/MCommand.h"
#include "Command/MCommandController.h"
#include "Command/MCommandVector.h"
#include "Reflection/AttributeKeys.h"
#include "Reflection/ClassDefinition.h"

#include <gtest/gtest.h>

using namespace ProcessProbes;
using namespace NReflection;
using namespace NCommand;

namespace {

// A command that asks before it runs, and a controller of the test's own that records the hooks an
// interface action would show the task's messages from.
class AskingCommand : public MCommand
{
    ZAVREK_CLASS(AskingCommand, MCommand, ZAVREK_NO_FIELDS)

public:
    bool ranConfirmed = false;

protected:
    // The null check lets the command be initialised without a task; the question is then left
    // out.
    bool doInitialize(const TaskShared& task) override
    {
        if (task)
            task->addConfirmation("Project has been modified. Do you want to save changes?");
        return true;
    }
    bool doExecute(const TaskShared&) override
    {
        // Copied during the run, since the flag could be changed again afterwards.
        ranConfirmed = getIsConfirmed();
        return true;
    }
};

ZAVREK_DEFINE_CLASS(AskingCommand, "MCommand", ZAVREK_NO_FIELDS)

class AnsweringController : public MCommandController
{
    ZAVREK_CLASS(AnsweringController, MCommandController, ZAVREK_NO_FIELDS)

public:
    bool answer = false;
    int validatedHooks = 0, completedHooks = 0;

    // What the command action does around the run: ask the first confirmation, then execute.
    bool trigger()
    {
        // A No is only stored on the command and does not stop the run: with the answer false this
        // still validates, executes and returns true.
        auto task = getTask();
        auto command = getCommand();
        if (!task || !command || !command->initialize(task))
            return false;
        if (task->hasConfirmations())
            command->setIsConfirmed(answer);
        return validate() && execute();
    }

protected:
    void onValidated() override { ++validatedHooks; }
    void onCompleted() override { ++completedHooks; }
};

ZAVREK_DEFINE_CLASS(AnsweringController, "MCommandController", ZAVREK_NO_FIELDS)

} // namespace

TEST(Command, IsNamedAfterItsTypeAndConfirmedByDefault)
{
    auto command = MCommand::Create();
    EXPECT_EQ(command->getNameValue(), "MCommand");
    EXPECT_TRUE(command->getIsConfirmed());
    EXPECT_FALSE(command->getCommandVariants());
    EXPECT_FALSE(command->isTransactionable());
    EXPECT_TRUE(MCommand::Class()->isTranslatable());
    // AskingCommand declares no decorations of its own, so the icon is found through its base
    // class.
    EXPECT_EQ(AskingCommand::Class()->getDecoration(Attribute::UIIcon)->toString(), "icons/command.png");
    EXPECT_EQ(AskingCommand::Create()->getNameValue(), "AskingCommand");

    // Creating a task sets the flag back to true, so an old No does not carry over into the next
    // run.
    command->setIsConfirmed(false);
    auto task = command->createTask();
    EXPECT_TRUE(command->getIsConfirmed());
    auto target = MString::Create("t");
    EXPECT_EQ(MCommand::Create(target)->getTarget(), target);
}

TEST(Command, CarriesTheUsersAnswerFromInitializationToExecution)
{
    for (bool answer : {true, false}) {
        auto command = AskingCommand::Create();
        auto controller = AnsweringController::Create();
        auto task = MTask::Create(command);
        // Task and controller are linked in both directions, each by its own call.
        task->setController(controller);
        controller->setTask(task);
        controller->answer = answer;
        EXPECT_TRUE(controller->trigger());
        EXPECT_EQ(command->ranConfirmed, answer);
        // A command's task has no process: neither of these hooks runs.
        EXPECT_EQ(controller->validatedHooks + controller->completedHooks, 0);
        EXPECT_EQ(controller->getStatus().code, TaskStatus::Completed);
    }
}

TEST(CommandController, ReachesOnlyTheCommandOfItsTask)
{
    auto controller = MCommandController::Create();
    EXPECT_FALSE(controller->getCommand());
    // Without a task there is nowhere to keep the command, so it is dropped.
    controller->setCommand(MCommand::Create());
    EXPECT_FALSE(controller->getCommand());

    // This task runs an operation that is no command, so the controller reports none. Setting a
    // command then replaces what the task runs.
    auto task = MTask::Create(ProbeOperation::Create());
    controller->setTask(task);
    EXPECT_FALSE(controller->getCommand());
    auto command = MCommand::Create();
    controller->setCommand(command);
    EXPECT_EQ(controller->getCommand(), command);
    EXPECT_EQ(task->getRunnable(), command);

    auto variants = MCommandVector::Create();
    variants->addItem(command);
    EXPECT_EQ(variants->getItemCount(), 1u);
}
