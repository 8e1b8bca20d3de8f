#pragma once

#include "Command/MCommand.h"
#include "Process/MTaskController.h"

namespace NCommand {

// The task controller of a command's task, with access to the command. The user interface's command
// action derives from it and overrides the hooks to show the task's messages and questions.
class MCommandController : public NProcess::MTaskController
{
    ZAVREK_CLASS(MCommandController, NProcess::MTaskController, ZAVREK_NO_FIELDS)

public:
    // The runnable of the controller's task, when that is a command.
    virtual MCommand::Shared getCommand();
    // Makes the command the runnable of the controller's task; without a task, nothing.
    virtual void setCommand(const MCommand::Shared& command);
};

} // namespace NCommand
