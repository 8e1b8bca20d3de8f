/*
 * Reaches the command through the controller's task, keeping no pointer of its own.
 */
#include "Command/MCommandController.h"

#include "Process/MTask.h"
#include "Reflection/ClassDefinition.h"

namespace NCommand {

using namespace NReflection;

ZAVREK_DEFINE_CLASS(MCommandController, "MTaskController", ZAVREK_NO_FIELDS)

MCommand::Shared MCommandController::getCommand()
{
    auto task = getTask();
    // Null has two causes: no task, or a runnable that is not a command.
    return task ? std::dynamic_pointer_cast<MCommand>(task->getRunnable()) : nullptr;
}

void MCommandController::setCommand(const MCommand::Shared& command)
{
    if (auto task = getTask())
        task->setRunnable(command);
}

} // namespace NCommand
