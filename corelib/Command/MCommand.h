#pragma once

#include "Process/MRunnable.h"

#include <functional>

namespace NCommand {

class MCommandVector;

// A runnable the user starts from a menu, a toolbar or a button. The confirmed flag carries the user's
// answer to the command's confirmation question from its initialization to its execution.
class MCommand : public NProcess::MRunnable
{
    ZAVREK_CLASS(MCommand, NProcess::MRunnable, ZAVREK_NO_FIELDS, bool IsConfirmed = false;)

public:
    static Shared Create(const NReflection::MObject::Shared& target);

    bool initialize() override;
    bool initialize(const TaskShared& task) override;

    bool getIsConfirmed() const { return getPrivateMCommand()->IsConfirmed; }
    void setIsConfirmed(bool confirmed) { getPrivateMCommand()->IsConfirmed = confirmed; }

    // The target as the class the command works on. Targets come from the selection, the history and
    // files, so the class is checked: a target of another class answers none.
    template <class T> std::shared_ptr<T> getTargetObject() const
    {
        return std::dynamic_pointer_cast<T>(getTarget());
    }

    // Runs the command for another command's task: in a task of its own (kept in `ownTask`) that shares
    // that task's context and progress indicator, whose messages then reach that task. Making that task
    // initialises the command; `prepare`, when given, runs after that and before the command executes.
    bool executeOnBehalfOf(const TaskShared& task, TaskShared& ownTask,
                           const std::function<void()>& prepare = nullptr);

    // Ready-made variants of the command; none here.
    virtual std::shared_ptr<MCommandVector> getCommandVariants() { return nullptr; }
};

} // namespace NCommand
