/*
 * Plays a command step by step as a user interface would, with the answers given in advance, and
 * records what a user would have seen. One task carries the messages through the run; they are
 * moved to the record and cleared after each step, so a later step sees only its own. The
 * remaining helpers make the selections, commands and tasks that such runs start from.
 */
#include "CommandProbes.h"

#include "Command/CFileCommands.h"
#include "Reflection/MObjectFactory.h"

#include <gtest/gtest.h>

namespace CommandProbes {

using namespace NReflection;

namespace {

// The message boxes of one step: confirmations are asked, errors clear the confirmed flag, and the
// messages are then cleared. False when a question was answered No or an error was shown.
bool showMessages(const NCommand::MCommand::Shared& command, NProcess::MTask& task, const Answers& answers,
                  ActionRecord& record)
{
    bool goOn = true;
    for (const auto& text : task.getConfirmationsValue()) {
        record.confirmations.push_back(text);
        command->setIsConfirmed(answers.yes);
        goOn = goOn && answers.yes;
    }
    for (const auto& text : task.getWarningsValue())
        record.warnings.push_back(text);
    // Errors come last, so an error clears the confirmed flag even after a Yes.
    for (const auto& text : task.getErrorsValue()) {
        record.errors.push_back(text);
        command->setIsConfirmed(false);
        goOn = false;
    }
    task.clearMessages();
    return goOn;
}

// The file question of the file commands; false when it is cancelled.
bool askForFile(const NCommand::MCommand::Shared& command, const Answers& answers)
{
    if (auto save = std::dynamic_pointer_cast<NCommand::CSaveFile>(command)) {
        if (save->hasSavePath())
            return true;
        // A save command that already has a path never gets here; an empty choice counts as
        // cancelling.
        return !answers.file.empty() && save->setSavePath(answers.file);
    }
    if (auto open = std::dynamic_pointer_cast<NCommand::COpenFile>(command)) {
        if (answers.file.empty())
            return false;
        return open->setFilePathValue(answers.file);
    }
    return true;
}

} // namespace

ActionRecord playAction(const NCommand::MCommand::Shared& command, const std::shared_ptr<MContext>& context,
                        const Answers& answers)
{
    ActionRecord record;
    auto task = NProcess::MTask::Create(command);
    record.task = task;
    if (context)
        task->setContext(context);
    (void)command->initialize(task);
    // The result is not used: a No at this point skips the file question, but the run goes on with
    // the flag cleared.
    showMessages(command, *task, answers, record);
    if (command->getIsConfirmed() && !askForFile(command, answers))
        return record;
    record.active = command->isActive(task);
    if (!record.active)
        return record;
    const bool valid = command->validate(task);
    // Read before the messages are shown, because showing them clears the task.
    const bool asked = task->hasConfirmations();
    const bool hadErrors = task->hasErrors();
    const bool goOn = showMessages(command, *task, answers, record);
    // Validation may answer false merely because it asks something. With a question, the answer
    // decides; without one, the validation result does. Errors stop the run in both cases.
    if (hadErrors || (asked && !goOn) || (!asked && !valid))
        return record;
    record.executed = true;
    record.result = task->execute();
    showMessages(command, *task, answers, record);
    return record;
}

bool isOffered(const NCommand::MCommand::Shared& command, const std::shared_ptr<MContext>& context)
{
    auto task = NProcess::MTask::Create(command);
    if (context)
        task->setContext(context);
    return command->isActive(task);
}

std::shared_ptr<MContext> selectionOf(const std::vector<MObject::Shared>& objects)
{
    auto context = MContext::Create();
    for (const auto& object : objects)
        context->addContextItem(object);
    return context;
}

NCommand::MCommand::Shared madeCommand(const MObject::Shared& target, const char* type,
                                       const MObject::Shared& owner)
{
    auto made = MObjectFactory::Singleton()->createCommand(target, type, owner);
    // A failed expectation does not end the test, so the caller may still receive null.
    EXPECT_TRUE(made) << type;
    return made;
}

NProcess::MTask::Shared initializedTask(const NCommand::MCommand::Shared& command,
                                        const std::vector<MObject::Shared>& selection)
{
    // The context has to be set before initialisation, which may read the selection.
    auto task = NProcess::MTask::Create(command);
    if (!selection.empty())
        task->setContext(selectionOf(selection));
    (void)command->initialize(task);
    return task;
}

} // namespace CommandProbes
