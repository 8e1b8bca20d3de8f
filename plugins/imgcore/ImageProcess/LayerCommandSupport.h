#pragma once

#include "Command/MModelCommand.h"

namespace NProcess {

// The target when it is an object of the named class or of a subclass. The check goes by type name, as
// the image plug-ins each carry their own copy of the shared operation classes.
NReflection::MObject::Shared targetOfType(const MRunnable& command, const char* typeName);

// The common test of the layer commands: a target and a model.
bool hasTargetAndModel(const NCommand::MModelCommand& command);

// Decorates a layer command's type as an action offered for every image object; icon and shortcut may be
// absent.
void defineLayerCommand(const std::shared_ptr<NReflection::MType>& type, const char* label, const char* icon,
                        const char* shortcut);

// Moves the target operation by one place within its sequence's operation vector, in one transaction of
// the command's model. False without an operation target; nothing moves, with true, for a target outside
// any sequence, one not found there, or one that would leave the vector.
bool moveOperation(NCommand::MModelCommand& command, bool towardsStart);

} // namespace NProcess
