/*
 * Renders a composition frame from a snapshot, in two ways that share one sequence: setInputObject
 * replaces the frame by its snapshot, preprocess builds the work, nextTask hands it out under the
 * process mutex, and postprocess closes the run. MCompositionFrameProcess makes one task for the
 * whole frame and takes that task's output as its own. MCompositionFrameProcessParallel makes
 * tasks for the single document frames and composes their outputs in postprocess. The hasTask
 * methods take no lock, because nextTask calls them with the mutex held.
 */
#include "Model/MCompositionFrameProcess.h"

#include "Model/MDocumentComposition.h"
#include "Model/OComposeCompositionFrame.h"
#include "Process/MOperationContext.h"
#include "Process/MTaskController.h"
#include "Reflection/ClassDefinition.h"
#include "Reflection/MObjectFactory.h"

#include <atomic>

namespace NProcess {

using NModel::MCompositionFrame;
using NModel::MDocumentFrame;
using NReflection::MObjectFactory;

ZAVREK_DEFINE_CLASS(MCompositionFrameProcess, "MProcess", MCompositionFrameProcess_FIELDS)

ZAVREK_DEFINE_CLASS(MCompositionFrameProcessParallel, "MProcess", ZAVREK_NO_FIELDS)

namespace {

int32_t progressRangeOf(uint64_t count)
{
    // The progress range is a signed 32-bit number: a count of 3,000,000,000 is reported as
    // 2,147,483,647 instead of turning negative.
    return count > uint64_t(INT32_MAX) ? INT32_MAX : static_cast<int32_t>(count);
}

// What a frame process keeps of the object it is given: a composition frame as its snapshot.
NReflection::MObject::Shared frameProcessInput(const NReflection::MObject::Shared& value)
{
    // Taking the snapshot reads the live model, so this has to run on the editing thread. An input
    // that is no composition frame passes through unchanged.
    auto frame = MCompositionFrame::Cast(value);
    return frame ? frame->createSnapshot() : value;
}

} // namespace

// The process's own fields are working state of the renderer: they take no part in undo and redo, so
// the process stays out of the transaction layer like every other process.
bool MCompositionFrameProcess::initialize()
{
    MProcess::initialize();
    setTasks(MTaskVector::Create());
    setCurrentTaskIndexValue(0);
    setFrameScaleValue(1.0f);
    setTransformOnlyValue(false);
    return true;
}

void MCompositionFrameProcess::setInputObject(const NReflection::MObject::Shared& value)
{
    auto input = frameProcessInput(value);
    auto* d = getPrivateMCompositionFrameProcess();
    // The records are read by the process thread when a run starts: they are handed over atomically, as
    // the input is, whether or not the caller holds the process's lock (a run pairs them with its input
    // only when they describe it).
    NModel::MFrameStageRecords::Shared records;
    // The staged document is sought in the frame as given, because the snapshot shows copies and
    // no pointer there would match. The position carries over: a match at entry 2 makes records
    // for entry 2 of the snapshot.
    const auto frame = MCompositionFrame::Cast(value);
    const auto staged = d->StagedDocument.lock();
    const auto frames = frame ? frame->getDocumentFrames() : nullptr;
    if (d->StageCache && staged && frames) {
        // The snapshot lists the frames in the order of the frame it copies.
        const auto entries = frames->getItems();
        for (uint64_t i = 0; i < entries.size(); ++i)
            if (entries[i] && entries[i]->getDocument() == staged)
                records = NModel::MFrameStageRecords::Create(MCompositionFrame::Cast(input), i);
    }
    // Stored even when null, so records of an earlier input do not survive. The cache and the
    // staged document must be set before the input, since they are read here.
    d->StageRecords.store(records);
    MProcess::setInputObject(input);
}

void MCompositionFrameProcess::setStageCache(const std::shared_ptr<NModel::MFrameStageCache>& cache)
{
    getPrivateMCompositionFrameProcess()->StageCache = cache;
}

void MCompositionFrameProcess::setStagedDocument(const std::shared_ptr<NModel::MDocument>& document)
{
    // Held weakly: naming a document here does not keep it alive, and one that is gone counts as
    // none.
    getPrivateMCompositionFrameProcess()->StagedDocument = document;
}

void MCompositionFrameProcess::setRegion(const NCore::PixelRect& region)
{
    // Copied by preprocess into the task's context, so a region set later applies from the next
    // run.
    getPrivateMCompositionFrameProcess()->Region = region;
}

void MCompositionFrameProcess::setStatistics(const std::shared_ptr<NModel::MFrameStatistics>& statistics,
                                             float scale)
{
    auto* d = getPrivateMCompositionFrameProcess();
    d->Statistics = statistics;
    d->StatisticsScale = scale;
}

bool MCompositionFrameProcess::preprocess()
{
    auto frame = MCompositionFrame::Cast(getInputObject());
    if (!frame)
        return false;
    const uint64_t count = frame->computeOperationCount();
    std::shared_ptr<MTypeVector> types;
    if (getTransformOnlyValue()) {
        // If the class is not registered the list stays empty, which differs from the null passed
        // when no restriction is wanted.
        types = MTypeVector::Create();
        // Defined by the image processing plug-in; without it there is no transform to run.
        if (auto transform = MObjectFactory::findClass("MImageTransform"))
            types->addItem(transform);
    }
    NModel::MFrameStageCache::Staging staging;
    NCore::PixelRect region;
    {
        // Held just long enough to copy the settings. The block has to end before the second lock
        // below, because a std::mutex must not be locked again by the thread that holds it.
        std::lock_guard<std::mutex> lock(getMutex());
        const auto* d = getPrivateMCompositionFrameProcess();
        staging = {d->StageCache, d->StageRecords.load(), d->Statistics, d->StatisticsScale};
        region = d->Region;
    }
    auto task = OComposeCompositionFrame::createTask(frame, true, types, staging);
    if (!task)
        return false;
    if (auto context = task->getOperationContext()) {
        context->setFrameScaleValue(getFrameScaleValue());
        context->setIsPreviewValue(getIsPreviewValue());
        context->setRegion(region);
    }
    task->setProcess(This());
    if (auto progress = getProgressIndicator()) {
        progress->initializeProgress(0, progressRangeOf(count), 0);
        task->setProgressIndicator(progress);
    }
    task->setFromToPass(0, 1);
    std::lock_guard<std::mutex> lock(getMutex());
    auto tasks = getTasks();
    if (!tasks) {
        tasks = MTaskVector::Create();
        setTasks(tasks);
    }
    // Slot 0 is the one nextTask reads, so another preprocess replaces a task that was not fetched
    // instead of queuing a second.
    tasks->setItem(0, task);
    return true;
}

bool MCompositionFrameProcess::hasTask()
{
    auto tasks = getTasks();
    return tasks && tasks->getItemCount() > 0;
}

MProcess::TaskShared MCompositionFrameProcess::nextTask()
{
    std::lock_guard<std::mutex> lock(getMutex());
    if (!hasTask())
        return nullptr;
    auto tasks = getTasks();
    auto task = tasks->getItem(0);
    if (task)
        tasks->removeItem(0);
    return task;
}

void MCompositionFrameProcess::taskCompleted(const TaskShared& task)
{
    if (task)
        setOutputObject(task->getOutputObject());
}

bool MCompositionFrameProcess::postprocess()
{
    if (auto progress = getProgressIndicator())
        progress->setCompleted();
    return true;
}

MProcess::TaskShared MCompositionFrameProcess::getTask(uint64_t position) const
{
    auto tasks = getTasks();
    return tasks ? tasks->getItem(position) : nullptr;
}

bool MCompositionFrameProcessParallel::initialize()
{
    MProcess::initialize();
    setTasks(MOperationTaskVector::Create());
    setCurrentTaskIndexValue(0);
    return true;
}

void MCompositionFrameProcessParallel::setInputObject(const NReflection::MObject::Shared& value)
{
    MProcess::setInputObject(frameProcessInput(value));
}

// The class registers no fields, so its setters are written by hand and store through storeField
// under the field's name.
bool MCompositionFrameProcessParallel::setTasks(const std::shared_ptr<MOperationTaskVector>& tasks)
{
    return storeField("Tasks", getPrivateMCompositionFrameProcessParallel()->Tasks, tasks);
}

bool MCompositionFrameProcessParallel::setCurrentTaskIndex(const std::shared_ptr<MIndex>& index)
{
    return storeField("CurrentTaskIndex", getPrivateMCompositionFrameProcessParallel()->CurrentTaskIndex,
                      index);
}

uint64_t MCompositionFrameProcessParallel::getCurrentTaskIndexValue() const
{
    auto index = getCurrentTaskIndex();
    return index ? index->getValue() : 0;
}

bool MCompositionFrameProcessParallel::setCurrentTaskIndexValue(uint64_t value)
{
    return setCurrentTaskIndex(MIndex::Create(value));
}

MCompositionFrame::Shared MCompositionFrameProcessParallel::inputFrame() const
{
    return MCompositionFrame::Cast(getInputObject());
}

std::shared_ptr<MOperationTask> MCompositionFrameProcessParallel::getTask(uint64_t position) const
{
    auto tasks = getTasks();
    return tasks ? tasks->getItem(position) : nullptr;
}

// Counts the input's document frames, not the stored tasks: task i belongs to document frame i,
// and postprocess walks the same range.
uint64_t MCompositionFrameProcessParallel::getTaskCount()
{
    auto frame = inputFrame();
    auto frames = frame ? frame->getDocumentFrames() : nullptr;
    return frames ? frames->getItemCount() : 0;
}

std::shared_ptr<MOperationTask>
MCompositionFrameProcessParallel::createDocumentFrameTask(uint64_t position,
                                                          const MDocumentFrame::Shared& frame)
{
    if (!frame || !frame->getDocument())
        return nullptr;
    // The task gets its own controller and context, so that tasks running side by side do not
    // share this state; the context also leads postprocess back to the document frame.
    auto controller = MTaskController::Create();
    auto context = MOperationContext::Create();
    context->setDocumentFrame(frame);
    auto task = MOperationTask::Create(frame->getOperationSequence(), controller, context, This(), "");
    // The tasks of one pass run side by side: what each reports must stay with it, not meet the others'
    // in the task list they share.
    task->setNotifyOwner(false);
    auto tasks = getTasks();
    if (!tasks) {
        tasks = MOperationTaskVector::Create();
        setTasks(tasks);
    }
    if (!tasks->setItem(position, task))
        return nullptr;
    task->setProgressIndicator(getProgressIndicator());
    return task;
}

// Runs with the mutex held by preprocess, so it must not lock. A document frame for which no task
// can be made does not fail the run; a missing frame list does.
bool MCompositionFrameProcessParallel::createTasks()
{
    auto frame = inputFrame();
    auto frames = frame ? frame->getDocumentFrames() : nullptr;
    if (!frames)
        return false;
    for (uint64_t i = 0; i < frames->getItemCount(); ++i)
        createDocumentFrameTask(i, frames->getItem(i));
    return true;
}

bool MCompositionFrameProcessParallel::preprocess()
{
    auto frame = inputFrame();
    if (!frame)
        return false;
    if (auto progress = getProgressIndicator())
        progress->initializeProgress(0, progressRangeOf(frame->computeOperationCount()), 0);
    std::lock_guard<std::mutex> lock(getMutex());
    // Starts the hand-out from the first task again when the process is run another time.
    setCurrentTaskIndexValue(0);
    return createTasks();
}

bool MCompositionFrameProcessParallel::hasTask()
{
    return getCurrentTaskIndexValue() < getTaskCount();
}

MProcess::TaskShared MCompositionFrameProcessParallel::nextTask()
{
    std::lock_guard<std::mutex> lock(getMutex());
    if (!hasTask())
        return nullptr;
    const uint64_t position = getCurrentTaskIndexValue();
    auto task = getTask(position);
    // Advancing an index leaves the task in the list, unlike in MCompositionFrameProcess, because
    // postprocess still needs its output.
    setCurrentTaskIndexValue(position + 1);
    return task;
}

bool MCompositionFrameProcessParallel::postprocess()
{
    auto frame = inputFrame();
    const uint64_t count = getTaskCount();
    // With true, puts a task's output into the Data of the document frame it worked on, so the
    // tasks must have finished; with false, clears that Data. Positions without a task are
    // skipped.
    auto handOut = [&](bool results) {
        for (uint64_t i = 0; i < count; ++i) {
            auto task = getTask(i);
            auto context = task ? task->getOperationContext() : nullptr;
            auto documentFrame = context ? context->getDocumentFrame() : nullptr;
            if (documentFrame)
                documentFrame->setData(results ? task->getOutputObject() : nullptr);
        }
    };
    handOut(true);
    if (frame && frame->getComposition()) {
        auto operation = OComposeCompositionFrame::Create();
        // The tasks have already processed the document frames, so this operation is set to do the
        // composing alone.
        operation->setComposeOnlyValue(true);
        auto context = MOperationContext::Create();
        context->setCompositionFrame(frame);
        auto task = MOperationTask::Create(operation, MTaskController::Create(), context, This(), "");
        task->setProgressIndicator(getProgressIndicator());
        setOutputObject(operation->compose(frame, true, task));
    }
    // Stands outside the condition, so the document frames let go of the outputs even when there
    // was no composition to compose.
    handOut(false);
    if (auto progress = getProgressIndicator())
        progress->setCompleted();
    return true;
}

} // namespace NProcess
