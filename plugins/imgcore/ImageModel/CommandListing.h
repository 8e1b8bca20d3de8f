#pragma once

#include "Command/MCommand.h"
#include "Command/MCommandVector.h"
#include "ImageModel/NotificationPause.h"

namespace NImage {

// Lists the command once among the commands of its target, so that the target hands out the same one
// again. The commands of every image plug-in that live on a composition list themselves this way, so the
// body is in the header, which each plug-in compiles.
inline void listOnTarget(NCommand::MCommand& command)
{
    const auto target = command.getTarget();
    const auto commands = target ? target->getCommands() : nullptr;
    const auto self = NCommand::MCommand::Cast(command.shared_from_this());
    if (!commands || !self || commands->containsItem(self))
        return;
    // Listing a command is no change of the project: it must not mark it modified.
    NotificationPause pause(*commands);
    commands->addItem(self);
    // Storing it in the project's tree may have marked it for the undo history; what a run leaves in the
    // command (the documents it made) is no state of the project, and a step that recorded it could not be
    // undone once the command is gone.
    self->setIsTransactionable(false);
}

} // namespace NImage
