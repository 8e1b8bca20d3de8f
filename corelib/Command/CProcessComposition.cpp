/*
 * Runs a composition process in the background on behalf of a command and reports its outcome back
 * to that command. doExecuteRange checks the target and range, hands both to the process, marks
 * the run as under way and starts the controller, then returns without waiting. When the process
 * thread signals the end, the controller passes it to the command: first the frame errors and
 * warnings, then the completion hook. The running flag lives in the controller, so commands
 * sharing one process see the same state. The run's task crosses threads under a lock and is held
 * weakly.
 */
#include "Command/CProcessComposition.h"

#include "Model/MCompositionFrame.h"
#include "Model/MDocumentComposition.h"
#include "Model/MModel.h"
#include "Model/MModelContext.h"
#include "Model/MProcessComposition.h"
#include "Process/MProcessThread.h"
#include "Process/MTask.h"
#include "Reflection/AttributeKeys.h"
#include "Reflection/ClassDefinition.h"
#include "Reflection/MBitField.h"
#include "Reflection/MObjectVector.h"

#include <algorithm>

namespace NProcess {

using namespace NReflection;

ZAVREK_DEFINE_CLASS(MProcessCompositionController, "MProcessController", ZAVREK_NO_FIELDS)
ZAVREK_DEFINE_MEMBERS(MProcessCompositionController_MEMBERS, MProcessCompositionController)

// Offered to no composition itself: concrete commands derive from it.
ZAVREK_DEFINE_CLASS(CProcessComposition, "CProcess", ZAVREK_NO_FIELDS,
                    type->setDecoration(Attribute::UIInputDialog, MString::Create("WCommandDialog"));
                    type->setDecoration(Attribute::UIInputWidget, MString::Create("WCommandWidget"));
                    type->setDecoration(Attribute::InfoLabel, MString::Create("Process Composition"));
                    type->setDecoration(Attribute::InfoDescription, MString::Create("Process Composition"));
                    type->setDecoration(Attribute::UIIcon, MString::Create("/icons/gear.png"));
                    type->getBitField()->setBit(TYPE_ISABSTRACT, true);
                    type->addBidirectionalAssociate(NModel::MDocumentComposition::Class());)

namespace {

// The command whose end-of-run hook runs on this thread: a command dropped from within its own hook
// cannot wait for the thread it runs on.
thread_local const CProcessComposition* commandInHook = nullptr;

// Gives null for a null object, an object without a type or one of another type; the registered
// type is tested before the C++ cast.
template <class T> std::shared_ptr<T> checkedAs(const MObject::Shared& object)
{
    auto type = object ? object->getType() : nullptr;
    return type && type->is(T::Class()) ? std::dynamic_pointer_cast<T>(object) : nullptr;
}

} // namespace

MProcessCompositionController::Shared
MProcessCompositionController::Create(const std::shared_ptr<CProcessComposition>& command)
{
    auto controller = Create();
    controller->setCommand(command);
    return controller;
}

void MProcessCompositionController::onProcessCompleted()
{
    endRun(CompositionRunEnd::Completed);
}

void MProcessCompositionController::onProcessAborted()
{
    endRun(CompositionRunEnd::Aborted);
}

void MProcessCompositionController::onProcessTerminated()
{
    endRun(CompositionRunEnd::Terminated);
}

void MProcessCompositionController::endRun(CompositionRunEnd end)
{
    // The controller holds its command weakly. If the command is already gone there is nobody to
    // tell, and only the running flag is cleared.
    auto command = getCommand();
    if (!command) {
        m_running.store(false);
        return;
    }
    // The previous value is put back at the end, so one hook running inside another on this thread
    // leaves the outer mark intact.
    const CProcessComposition* outer = commandInHook;
    commandInHook = command.get();
    command->processEnded(end);
    // Cleared after processEnded, because a next run would replace the task it reports to, and
    // before doCompleted, so that the hook can already start another run.
    m_running.store(false);
    (void)command->doCompleted();
    // This may be the last reference, in which case the destructor runs here. commandInHook must
    // still name the command at that point, or endProcess would wait for the very thread it is on.
    command.reset();
    commandInHook = outer;
}

CProcessComposition::~CProcessComposition()
{
    endProcess();
}

bool CProcessComposition::initialize()
{
    CProcess::initialize();
    // The cap of 65536 keeps the unsigned processor count within the range of int.
    setThreadsValue(static_cast<int>(std::min<uint64_t>(MProcess::maxThreads(), 1u << 16)));
    return true;
}

bool CProcessComposition::setThreads(const std::shared_ptr<MInteger>& threads)
{
    return storeField("Threads", getPrivateCProcessComposition()->Threads, threads);
}

int CProcessComposition::getThreadsValue() const
{
    auto threads = getThreads();
    return threads ? threads->getValue() : 0;
}

void CProcessComposition::setThreadsValue(int threads)
{
    // Stores a new MInteger instead of changing the current one, so another holder of the old
    // object keeps its value.
    setThreads(MInteger::Create(threads));
}

uint64_t CProcessComposition::getWorkerCount() const
{
    const int threads = getThreadsValue();
    // With a maximum of 8, a setting of -3 gives 1 worker, 6 gives 6 and 64 gives 8. Testing for
    // values below 1 first keeps a negative number from turning into a huge unsigned one.
    return threads < 1 ? 1 : std::min<uint64_t>(static_cast<uint64_t>(threads), MProcess::maxThreads());
}

std::shared_ptr<MProcessComposition> CProcessComposition::getProcess()
{
    if (!getPrivateCProcessComposition()->Process)
        initializeProcess();
    return getPrivateCProcessComposition()->Process;
}

void CProcessComposition::initializeProcess()
{
    // A reference to the member itself, so the reset and the assignment below change what the
    // command holds.
    auto& process = getPrivateCProcessComposition()->Process;
    const uint64_t workers = getWorkerCount();
    if (process && isProcessing())
        return;
    if (process) {
        if (auto thread = process->getProcessThread()) {
            // An idle process with the right number of workers is reused; with another number it
            // is terminated before its replacement is made.
            if (thread->getMaxProcessorsValue() == workers)
                return;
            (void)process->terminateProcess();
        }
    }
    process.reset();
    auto controller = MProcessCompositionController::Create(This());
    MProcessComposition::Class();
    auto created = MProcess::CreateLiveProcess("MProcessComposition", 8000, controller, workers);
    process = checkedAs<MProcessComposition>(created);
    // A process of an unexpected type is not kept, so it is ended here instead of being left
    // running without an owner.
    if (created && !process)
        (void)created->terminateProcess();
    // A fresh token for the new process: its use count tells endProcess whether another command
    // still shares the process.
    getPrivateCProcessComposition()->ProcessHolders = process ? std::make_shared<const bool>(true) : nullptr;
    if (process)
        process->initialize();
}

bool CProcessComposition::doExecuteRange(const TaskShared& task, int first, int last)
{
    auto process = getProcess();
    // Tested before anything is set on the process, since the progress indicator, range and task
    // below would otherwise be switched under a run in progress.
    if (isProcessing()) {
        // The running workers report to the task of the run under way, which keeps its progress.
        if (task)
            task->addError("The composition is already being processed.");
        return false;
    }
    if (process && task)
        process->setProgressIndicator(task->getProgressIndicator());
    auto composition = getSelectedComposition();
    if (!composition)
        return false;
    if (!process) {
        if (task)
            task->addError("Could not create process");
        return false;
    }
    // One bound below 1 is enough to select the whole composition; doExecute passes -1 for both.
    if (first < 1 || last < 1) {
        // A run without a range is a run over the whole composition, which must have frames to compose.
        if (composition->computeCompositionFrameCount() == 0) {
            if (task)
                task->addError("The composition has no frames to process.");
            return false;
        }
        process->setRange(nullptr);
    } else {
        // The process counts frames from zero: frames 3 to 7 are passed as 2 to 6, both ends
        // included.
        process->setRangeValue(NCore::Point2D{double(first - 1), double(last - 1)});
    }
    if (task)
        task->setProcess(process);
    {
        std::lock_guard<std::mutex> lock(m_runLock);
        getPrivateCProcessComposition()->RunTask = task;
    }
    // The workers compose a snapshot: the user may go on editing the composition meanwhile.
    process->setComposition(composition);
    if (auto controller = process->getController()) {
        // The flag must be up before the start is posted. Set afterwards, it could follow the end
        // of a very short run and stay up with nothing left to clear it.
        if (auto own = checkedAs<MProcessCompositionController>(controller))
            own->beginRun();
        controller->start();
    }
    return true;
}

void CProcessComposition::processEnded(RunEnd end)
{
    m_lastRunEnd.store(end);
    auto process = getPrivateCProcessComposition()->Process;
    MTask::Shared task;
    {
        std::lock_guard<std::mutex> lock(m_runLock);
        // The lock covers only the copying of the pointer; the strong reference then keeps the
        // task alive while reporting. If the task has already gone, nothing is reported.
        task = getPrivateCProcessComposition()->RunTask.lock();
    }
    if (task && process) {
        process->reportFrameErrors(*task);
        process->reportFrameWarnings(*task);
    }
}

bool CProcessComposition::isProcessing() const
{
    const auto& process = getPrivateCProcessComposition()->Process;
    auto controller = process ? checkedAs<MProcessCompositionController>(process->getController()) : nullptr;
    return controller && controller->isRunning();
}

void CProcessComposition::endProcess()
{
    auto process = getPrivateCProcessComposition()->Process;
    if (!process)
        return;
    auto& holders = getPrivateCProcessComposition()->ProcessHolders;
    // A count above 1 means another command holds the token too. Giving up token and process here
    // lowers the count, so the last holder takes the path below.
    if (holders && holders.use_count() > 1) {
        // A copy shares the process with the command it was made from: dropping one of them leaves the
        // run of the other alone.
        holders.reset();
        getPrivateCProcessComposition()->Process.reset();
        return;
    }
    if (commandInHook == this) {
        // Dropped from within its own hook, on the process thread: the end is posted, not waited for.
        if (auto controller = process->getController())
            controller->terminate();
        return;
    }
    (void)process->terminateProcess();
}

void CProcessComposition::destroy()
{
    endProcess();
}

bool CProcessComposition::doIsActive(const TaskShared&)
{
    // The target must be a composition that also belongs to a model.
    return getModel() && getSelectedComposition();
}

bool CProcessComposition::doValidate(const TaskShared& task)
{
    return doIsActive(task);
}

bool CProcessComposition::doExecute(const TaskShared& task)
{
    return doExecuteRange(task, -1, -1);
}

std::shared_ptr<NModel::MModel> CProcessComposition::getModel() const
{
    auto item = checkedAs<NModel::MModelItem>(getTarget());
    return item ? item->getModel() : nullptr;
}

std::shared_ptr<NModel::MModelContext> CProcessComposition::getContext() const
{
    auto model = getModel();
    return model ? model->getContext() : nullptr;
}

std::shared_ptr<NModel::MDocumentComposition> CProcessComposition::getSelectedComposition() const
{
    return checkedAs<NModel::MDocumentComposition>(getTarget());
}

std::shared_ptr<NModel::MCompositionFrame> CProcessComposition::getSelectedCompositionFrame() const
{
    auto context = getContext();
    if (!context)
        return nullptr;
    // The frame comes from the context's items, not from the command's target. With several frames
    // among them the first one is returned; without a context or a frame the result is null.
    auto type = MObjectFactory::Singleton()->findClass("MCompositionFrame");
    auto items = type ? context->findContextItems(type) : nullptr;
    if (!items)
        return nullptr;
    for (const auto& item : items->getItems())
        if (auto frame = checkedAs<NModel::MCompositionFrame>(item))
            return frame;
    return nullptr;
}

} // namespace NProcess
