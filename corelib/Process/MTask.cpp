/*
 * Carries one run of a runnable and gathers what the run reports. bind() connects the task to its
 * controller, context and process, then initialize() clears the state of the last run and hands
 * the task to the runnable; isActive(), validate() and execute() later go to that same runnable.
 * Errors, warnings and confirmations collect in three lists made on first use. A caller can block
 * in waitStatus() until the controller reaches a status. Changes in the context are passed on to
 * the task's own observers.
 */
#include "Process/MTask.h"

#include "Core/MessageLog.h"
#include "Process/MProcess.h"
#include "Process/MProcessController.h"
#include "Process/MRunnable.h"
#include "Process/MTaskController.h"
#include "Reflection/ClassDefinition.h"
#include "Reflection/MCollection.h"
#include "Reflection/MContext.h"

#include <chrono>
#include <new>

namespace NProcess {

using namespace NReflection;

ZAVREK_DEFINE_CLASS(MTask, "MCompound", MTask_FIELDS)

ZAVREK_DEFINE_CONTAINER_CLASS(MTaskVector)

MTask::~MTask()
{
    // Without a private record there is no controller to look up, and destroy() would read through
    // it. Inside a destructor the call reaches MTask's own destroy(), not that of a derived class.
    if (hasPrivate())
        destroy();
}

void MTask::destroy()
{
    // A worker that keeps polling the controller sees the end of the task.
    auto controller = getPrivateMTask()->Controller;
    // A controller the task does not own may still serve others, so it is left running.
    if (controller && m_ownsController)
        controller->terminate();
}

MTask::Shared MTask::Create(const RunnableShared& runnable)
{
    auto task = Create();
    task->setRunnable(runnable);
    // The result is dropped: the caller gets the task even when the runnable failed to initialize.
    task->initialize();
    return task;
}

MTask::Shared MTask::Create(const RunnableShared& runnable, const ControllerShared& controller,
                            const std::shared_ptr<MContext>& context,
                            const std::shared_ptr<MProcess>& process, const std::string& taskId)
{
    auto task = Create();
    bind(*task, runnable, controller, context, process, taskId);
    return task;
}

void MTask::bind(MTask& task, const RunnableShared& runnable, const ControllerShared& controller,
                 const std::shared_ptr<MContext>& context, const std::shared_ptr<MProcess>& process,
                 const std::string& taskId)
{
    // Context, controller, process and id are all set before initialize(), because that call hands
    // the task to the runnable, whose hook may read them.
    task.setContext(context);
    task.setController(controller);
    if (controller)
        controller->setTask(task.This());
    task.setProcess(process);
    task.setTaskIdValue(taskId);
    (void)task.initialize(runnable);
}

bool MTask::initialize()
{
    MCompound::initialize();
    setIsTransactionable(false);
    // A task holds the runnable and the pictures of one run; a worker's task must not become a holder
    // of the objects that other workers run at the same time.
    setIsView(true);
    // Stops the recursion when the runnable, while being initialized below, initializes its task
    // again. The inner call answers true and leaves messages and objects alone.
    if (getInProgressValue())
        return true;
    setInProgressValue(true);
    clearMessages();
    setIsRootOwner(true);
    setInputObject(nullptr);
    setOutputObject(nullptr);
    // An existing indicator is reset and kept, so whoever holds it goes on following the same
    // object in the next run.
    if (auto indicator = getProgressIndicator())
        indicator->initialize();
    else
        setProgressIndicator(MProgressIndicator::Create());
    // Stays false when there is no runnable, although the task itself has been reset.
    bool result = false;
    if (auto runnable = getRunnable())
        result = runnable->initialize(This());
    setInProgressValue(false);
    return result;
}

bool MTask::initialize(const RunnableShared& runnable)
{
    setRunnable(runnable);
    initialize();
    return false;
}

bool MTask::isActive()
{
    auto runnable = getRunnable();
    if (!runnable)
        return false;
    return runnable->isActive(This()) && !getInProgressValue();
}

bool MTask::validate()
{
    auto runnable = getRunnable();
    return runnable && runnable->validate(This());
}

bool MTask::execute()
{
    // This also drops the messages validate() left, so a caller that wants them has to read them
    // before execute().
    clearMessages();
    auto runnable = getRunnable();
    if (!runnable)
        return false;
    auto self = This();
    // A disabled runnable counts as a run that did nothing.
    if (!runnable->isEnabled(self))
        return true;
    return runnable->execute(self);
}

bool MTask::waitStatus(TaskStatus::Enum status, int timeout)
{
    auto controller = getController();
    if (!controller)
        return false;
    // Only the status at the moment of a check counts; one that was entered and left between two
    // checks is not noticed.
    const auto reached = [&] { return controller->getStatus().code == status; };
    auto& signal = controller->getStateSignal();
    // A timeout of zero or less waits without limit, so it can only return once the status is
    // reached. A timeout of 250 sets a deadline 250 milliseconds from now, and the result tells
    // whether the status came in time.
    if (timeout <= 0) {
        signal.wait(reached);
        return true;
    }
    return signal.waitUntil(reached, MWakeSignal::Clock::now() + std::chrono::milliseconds(timeout));
}

void MTask::addError(const std::string& text)
{
    auto list = getErrors();
    if (!list) {
        list = MStringList::Create();
        setErrors(list);
    }
    list->getVector().push_back(text);
    // Only errors mark the run as aborted; warnings and confirmations leave the indicator as it
    // is.
    if (auto indicator = getProgressIndicator())
        indicator->setAborted();
}

void MTask::addWarning(const std::string& text)
{
    auto list = getWarnings();
    if (!list) {
        list = MStringList::Create();
        setWarnings(list);
    }
    list->getVector().push_back(text);
}

void MTask::addConfirmation(const std::string& text)
{
    auto list = getConfirmations();
    if (!list) {
        list = MStringList::Create();
        setConfirmations(list);
    }
    list->getVector().push_back(text);
}

void MTask::addMessages(const NCore::MessageLog& log)
{
    for (const auto& message : log.all()) {
        switch (message.severity) {
        case NCore::MessageLog::Severity::Error:
            // Going through addError() means that one error in the log also marks the progress
            // indicator as aborted.
            addError(message.text);
            break;
        case NCore::MessageLog::Severity::Warning:
            addWarning(message.text);
            break;
        case NCore::MessageLog::Severity::Confirmation:
            addConfirmation(message.text);
            break;
        }
    }
}

void MTask::addThrownError(const std::exception_ptr& thrown) noexcept
{
    // Rethrowing a null exception_ptr is undefined behaviour, so null has to leave here.
    if (!thrown)
        return;
    // The outer try catches what the handlers themselves throw, for example when memory runs out
    // while a message is built. An exception that left this noexcept function would end the
    // program.
    try {
        try {
            std::rethrow_exception(thrown);
        } catch (const std::bad_alloc&) {
            // This handler must stand before the one for std::exception, the base class of
            // bad_alloc, which would otherwise take the case.
            addError("There was not enough memory to run the task.");
        } catch (const std::exception& exception) {
            addError(std::string("The task failed: ") + exception.what());
        } catch (...) {
            addError("The task failed with an unknown error.");
        }
    } catch (...) {
        // Not even the message could be stored: the run has failed all the same.
    }
}

// A null list counts as empty here and in the next two helpers, so the getters need no check for a
// list that was never made.
std::string MTask::itemOf(const std::shared_ptr<MStringList>& list, uint64_t index)
{
    return list ? list->getItem(index) : std::string();
}

uint64_t MTask::countOf(const std::shared_ptr<MStringList>& list)
{
    return list ? list->getItemCount() : 0;
}

std::vector<std::string> MTask::valuesOf(const std::shared_ptr<MStringList>& list)
{
    return list ? list->getValue() : std::vector<std::string>();
}

std::shared_ptr<MStringList> MTask::listOf(const std::vector<std::string>& texts)
{
    auto list = MStringList::Create();
    list->setValue(texts);
    return list;
}

std::vector<std::string> MTask::getErrorsValue() const
{
    return valuesOf(getErrors());
}

std::vector<std::string> MTask::getWarningsValue() const
{
    return valuesOf(getWarnings());
}

std::vector<std::string> MTask::getConfirmationsValue() const
{
    return valuesOf(getConfirmations());
}

void MTask::addMessages(const MTask& other)
{
    // The loops run over copies of the texts, so adding a task's messages to itself ends: two
    // errors become four.
    for (const auto& text : other.getErrorsValue())
        addError(text);
    for (const auto& text : other.getWarningsValue())
        addWarning(text);
    for (const auto& text : other.getConfirmationsValue())
        addConfirmation(text);
}

std::string MTask::getError(uint64_t index) const
{
    return itemOf(getErrors(), index);
}

std::string MTask::getWarning(uint64_t index) const
{
    return itemOf(getWarnings(), index);
}

std::string MTask::getConfirmation(uint64_t index) const
{
    return itemOf(getConfirmations(), index);
}

uint64_t MTask::getErrorCount() const
{
    return countOf(getErrors());
}

uint64_t MTask::getWarningCount() const
{
    return countOf(getWarnings());
}

uint64_t MTask::getConfirmationCount() const
{
    return countOf(getConfirmations());
}

void MTask::clearMessages()
{
    // The lists are emptied in place and not replaced, so a holder of one of them sees it empty
    // too.
    for (const auto& list : {getErrors(), getWarnings(), getConfirmations()})
        if (list)
            list->getVector().clear();
}

bool MTask::reset()
{
    clearMessages();
    return true;
}

bool MTask::setProcess(const std::shared_ptr<MProcess>& process)
{
    return MFieldStore::reference(*this, "Process", getPrivateMTask()->Process, process);
}

std::shared_ptr<MProcessController> MTask::getProcessController() const
{
    auto process = getProcess();
    return process ? process->getController() : nullptr;
}

bool MTask::setParentTask(const Shared& task)
{
    return storeField("ParentTask", getPrivateMTask()->ParentTask, task);
}

bool MTask::getInProgressValue() const
{
    const auto& flag = getPrivateMTask()->InProgress;
    // A flag that was never stored counts as not in progress.
    return flag && flag->getValue();
}

void MTask::setInProgressValue(bool value)
{
    // The reference is needed: the new MBoolean has to land in the field itself, not in a local
    // copy of the pointer.
    auto& flag = getPrivateMTask()->InProgress;
    if (flag)
        flag->setValue(value);
    else
        flag = MBoolean::Create(value);
}

void MTask::onItemSet(const std::string& key, const MObject::Shared& oldItem, const MObject::Shared& newItem)
{
    auto self = shared_from_this();
    // Ownership is worked out anew each time a controller is set, and destroy() relies on it to
    // decide whether to terminate.
    if (key == "Controller")
        m_ownsController = newItem && newItem->hasOwner(this);
    // The context is recognised by identity, not by key. Replacing it moves the observer from the
    // old object to the new one. Clearing it matches as well, since both sides are then null, and
    // the old context loses its observer.
    if (newItem == MObject::Shared(getContext())) {
        if (oldItem)
            oldItem->removeObserver(self);
        if (newItem)
            newItem->addObserver(self);
    }
    notifyChange(self, self, key, newItem);
}

bool MTask::handleChange(const MObject::Shared&, const MObject::Shared& container, const std::string& key,
                         const MObject::Shared& item)
{
    // The task puts itself in place of the source, while container, key and item pass unchanged;
    // insertions and removals below work the same way.
    notifyChangeObservers(shared_from_this(), container, key, item);
    return false;
}

bool MTask::handleInsert(const MObject::Shared&, const MObject::Shared& container, uint64_t position,
                         const std::string& key, const MObject::Shared& item)
{
    notifyInsertObservers(shared_from_this(), container, position, key, item);
    return false;
}

bool MTask::handleRemove(const MObject::Shared&, const MObject::Shared& container, const std::string& key,
                         const MObject::Shared& item)
{
    notifyRemoveObservers(shared_from_this(), container, key, item);
    return false;
}

} // namespace NProcess
