/*
 * Gives commands their starting state and lets one command run on behalf of another's task. Both
 * initialize overloads leave the command confirmed, so a refusal has to be recorded after
 * initialization to last until execution.
 */
#include "Command/MCommand.h"

#include "Process/MTask.h"
#include "Reflection/AttributeKeys.h"
#include "Reflection/ClassDefinition.h"

namespace NCommand {

using namespace NReflection;

ZAVREK_DEFINE_CLASS(MCommand, "MRunnable", ZAVREK_NO_FIELDS, type->setIsTranslatable(true);
                    type->setDecoration(Attribute::UIAction, MString::Create("WAction"));
                    type->setDecoration(Attribute::UIIcon, MString::Create("icons/command.png"));)

MCommand::Shared MCommand::Create(const MObject::Shared& target)
{
    auto command = Create();
    command->setTarget(target);
    return command;
}

bool MCommand::initialize()
{
    MRunnable::initialize();
    setIsTransactionable(false);
    // A name given before initialization is kept; otherwise the type's name is taken.
    if (!getName())
        setNameValue(getType()->getNameValue());
    setNotifyOwner(false);
    setIsConfirmed(true);
    return true;
}

bool MCommand::initialize(const TaskShared& task)
{
    setIsConfirmed(true);
    return MRunnable::initialize(task);
}

bool MCommand::executeOnBehalfOf(const TaskShared& task, TaskShared& ownTask,
                                 const std::function<void()>& prepare)
{
    auto made = createTask();
    if (!made)
        return false;
    // Handed out before prepare and the run, so prepare can already use the new task through the
    // caller's variable.
    ownTask = made;
    if (task) {
        ownTask->setContext(task->getContext());
        ownTask->setProgressIndicator(task->getProgressIndicator());
    }
    if (prepare)
        prepare();
    const bool result = ownTask->execute();
    // Passed on after a failed run too, so the outer task also receives its messages.
    if (task)
        task->addMessages(*ownTask);
    return result;
}

} // namespace NCommand
