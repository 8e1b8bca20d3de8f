#pragma once

#include "Process/MProgressIndicator.h"
#include "Process/TaskControl.h"
#include "Reflection/MCompound.h"
#include "Reflection/MString.h"
#include "Reflection/MStringList.h"
#include "Reflection/MVector.h"

#include <exception>
#include <string>

namespace NCore {
class MessageLog;
}

namespace NReflection {
class MContext;
}

namespace NProcess {

class MRunnable;
class MTaskController;
class MProcess;
class MProcessController;

using NReflection::MBoolean;
using NReflection::MContext;
using NReflection::MObject;
using NReflection::MString;
using NReflection::MStringList;

#define MTask_FIELDS(F, C)                                                                                   \
    F(C, SCALAR, TaskId, MString)                                                                            \
    F(C, OBJECT, Context, MContext)                                                                          \
    F(C, OBJECT, Runnable, MRunnable)                                                                        \
    F(C, OBJECT, Controller, MTaskController)                                                                \
    F(C, OBJECT, InputObject, MObject)                                                                       \
    F(C, OBJECT, OutputObject, MObject)                                                                      \
    F(C, OBJECT, Errors, MStringList)                                                                        \
    F(C, OBJECT, Warnings, MStringList)                                                                      \
    F(C, OBJECT, Confirmations, MStringList)                                                                 \
    F(C, OBJECT, ProgressIndicator, MProgressIndicator)

// One run of a runnable: binds it to its controller, context, process, input and output objects and
// progress indicator, forwards initialization, validation and execution to it and collects the errors,
// warnings and confirmations of the run. The task holds no thread and no lock: one thread at a time runs
// it (the user interface thread for commands, a worker for background work), and others read its results
// after the run.
class MTask : public NReflection::MCompound
{
    ZAVREK_CLASS(MTask, NReflection::MCompound, MTask_FIELDS, std::weak_ptr<MProcess> Process;
                 std::shared_ptr<MTask> ParentTask; std::shared_ptr<MBoolean> InProgress;)

public:
    using RunnableShared = std::shared_ptr<MRunnable>;
    using ControllerShared = std::shared_ptr<MTaskController>;

    ~MTask() override;

    static Shared Create(const RunnableShared& runnable);
    // The controller must be given; context and process may be empty.
    static Shared Create(const RunnableShared& runnable, const ControllerShared& controller,
                         const std::shared_ptr<MContext>& context, const std::shared_ptr<MProcess>& process,
                         const std::string& taskId);

    bool initialize() override;
    // Sets the runnable and initializes; answers false whatever the initialization gave.
    bool initialize(const RunnableShared& runnable);
    bool isActive();
    bool validate();
    virtual bool execute();
    // Waits until the controller's status equals the status, waking when it changes; false once the time-out
    // in milliseconds has passed first (0 or less waits without limit), and for a task without controller.
    bool waitStatus(TaskStatus::Enum status, int timeout);

    // Plain values of the message lists: empty when a list is absent.
    std::vector<std::string> getErrorsValue() const;
    std::vector<std::string> getWarningsValue() const;
    std::vector<std::string> getConfirmationsValue() const;

    void addError(const std::string& text);
    void addWarning(const std::string& text);
    void addConfirmation(const std::string& text);
    // Takes over the messages a lower layer reported, in order, each under its own kind.
    void addMessages(const NCore::MessageLog& log);
    // Takes over the messages of a task that ran part of this one's work.
    void addMessages(const MTask& other);
    // Adds what a run threw as an error of the task, naming the reason; never throws itself, also when
    // memory ran out.
    void addThrownError(const std::exception_ptr& thrown) noexcept;
    std::string getError(uint64_t index) const;
    std::string getWarning(uint64_t index) const;
    std::string getConfirmation(uint64_t index) const;
    uint64_t getErrorCount() const;
    uint64_t getWarningCount() const;
    uint64_t getConfirmationCount() const;
    bool hasErrors() const { return getErrorCount() != 0; }
    bool hasWarnings() const { return getWarningCount() != 0; }
    bool hasConfirmations() const { return getConfirmationCount() != 0; }
    bool hasMessages() const { return hasErrors() || hasConfirmations() || hasWarnings(); }
    void clearMessages();
    bool reset();

    std::shared_ptr<MProcess> getProcess() const { return getPrivateMTask()->Process.lock(); }
    bool setProcess(const std::shared_ptr<MProcess>& process);
    std::shared_ptr<MProcessController> getProcessController() const;
    Shared getParentTask() const { return getPrivateMTask()->ParentTask; }
    bool setParentTask(const Shared& task);

    bool getInProgressValue() const;
    void setInProgressValue(bool value);

    void onItemSet(const std::string& key, const MObject::Shared& oldItem,
                   const MObject::Shared& newItem) override;
    bool handleChange(const MObject::Shared& source, const MObject::Shared& container, const std::string& key,
                      const MObject::Shared& item) override;
    bool handleInsert(const MObject::Shared& source, const MObject::Shared& container, uint64_t position,
                      const std::string& key, const MObject::Shared& item) override;
    bool handleRemove(const MObject::Shared& source, const MObject::Shared& container, const std::string& key,
                      const MObject::Shared& item) override;

protected:
    void destroy() override;
    // The binding steps of a task made with its runnable, controller, context, process and id, in the
    // order every task kind takes them: context, controller and its back-link, process, id, runnable.
    static void bind(MTask& task, const RunnableShared& runnable, const ControllerShared& controller,
                     const std::shared_ptr<MContext>& context, const std::shared_ptr<MProcess>& process,
                     const std::string& taskId);

private:
    static std::string itemOf(const std::shared_ptr<MStringList>& list, uint64_t index);
    static uint64_t countOf(const std::shared_ptr<MStringList>& list);
    static std::vector<std::string> valuesOf(const std::shared_ptr<MStringList>& list);
    static std::shared_ptr<MStringList> listOf(const std::vector<std::string>& texts);

    // Whether the task became the owner of its controller; decided when the controller is set, since
    // the owner link can no longer be read while the task is being destroyed.
    bool m_ownsController = false;
};

using MTaskVectorBase = NReflection::MVector<MTask>;

class MTaskVector : public MTaskVectorBase
{
    ZAVREK_CLASS(MTaskVector, MTaskVectorBase, ZAVREK_NO_FIELDS)
};

} // namespace NProcess
