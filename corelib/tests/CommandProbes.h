#pragma once

// The command action of the user interface, played without a user interface: the tests of the project
// commands run them as a user would.

#include "Command/MCommand.h"
#include "Process/MTask.h"
#include "Reflection/MContext.h"

#include <string>
#include <vector>

namespace CommandProbes {

// What the user answers: Yes or No to every question, and the file chosen when a file is asked for
// (an empty choice cancels the file question).
struct Answers
{
    bool yes = true;
    std::string file;
};

// What the user saw of one run.
struct ActionRecord
{
    std::vector<std::string> errors, warnings, confirmations;
    bool active = false;
    bool executed = false;
    bool result = false;
    NProcess::MTask::Shared task;
};

// Initialises the command with a task whose context is the selection, answers its questions, asks for a
// file when the command wants one, then checks, validates and executes it, showing the messages after
// each step as the action does.
ActionRecord playAction(const NCommand::MCommand::Shared& command,
                        const std::shared_ptr<NReflection::MContext>& context,
                        const Answers& answers = Answers());

// Whether the action would be enabled: the command's isActive, for a task with the selection.
bool isOffered(const NCommand::MCommand::Shared& command,
               const std::shared_ptr<NReflection::MContext>& context = nullptr);

// A context holding the objects, in order.
std::shared_ptr<NReflection::MContext> selectionOf(const std::vector<NReflection::MObject::Shared>& objects);

// The command of the type the factory makes for the target, owned by the owner; fails the test when it
// makes none.
NCommand::MCommand::Shared madeCommand(const NReflection::MObject::Shared& target, const char* type,
                                       const NReflection::MObject::Shared& owner);
// A task of the command, its context the selection (none when the selection is empty), with the command
// initialised for it.
NProcess::MTask::Shared initializedTask(const NCommand::MCommand::Shared& command,
                                        const std::vector<NReflection::MObject::Shared>& selection = {});

} // namespace CommandProbes
