#pragma once

// The reactions of effects to a change of one of their parameters, which the editors report through the
// operation's parameterChanged, shared by the effects that react alike.

#include "Process/MButtonParameter.h"
#include "Process/MIntegerParameter.h"
#include "Process/MOperation.h"
#include "Process/MOperationContext.h"

#include <cstdint>

namespace NImage {

// The process id plus the milliseconds since midnight UTC: two draws in the same millisecond of one process
// are equal.
int32_t generateSeed();

// Whether the change is one to react to: the context is an operation context, or none (an editor that
// shows the parameter outside a run has none), and the parameter belongs to a runnable. The operation
// context, or null, goes to context.
bool acceptsChange(const NProcess::MRunnable::ParameterShared& parameter,
                   const NProcess::MRunnable::ContextShared& change,
                   NProcess::OperationContextShared& context);

// The reaction of the effects with a "Randomize" button: a press stores a new seed, one that differs
// from the seed in use, for the context of the change, without telling anyone of the change of the
// operation; the button is set back to false when resetButton is set. A change of another parameter is
// accepted as it is. False for a change not to react to.
bool randomizeSeed(NProcess::MOperation& operation, const NProcess::MRunnable::ParameterShared& parameter,
                   const NProcess::MRunnable::ContextShared& change,
                   const std::shared_ptr<NProcess::MButtonParameter>& randomize,
                   const std::shared_ptr<NProcess::MIntegerParameter>& seed, bool resetButton);

} // namespace NImage
