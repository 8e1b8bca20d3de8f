/*
 * Composes the frames of a composition on background workers. The preprocess step fixes the range
 * and resets the counts, nextTask then turns the current index into a frame task, and
 * taskCompleted books the finished frame before any post-composition operations run on the same
 * task. The index moves under the process's mutex, the two counters are atomic and the messages
 * have a lock of their own, since frames may finish on several workers at once. At the end,
 * postprocess raises a process error if every frame failed, and reportFrameErrors turns the same
 * counts and messages into errors or warnings.
 */
#include "Model/MProcessComposition.h"

#include "Model/MDocumentComposition.h"
#include "Process/MOperationContext.h"
#include "Process/MOperationTask.h"
#include "Process/MTaskController.h"
#include "Reflection/ClassDefinition.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace NProcess {

using namespace NReflection;

ZAVREK_DEFINE_CLASS(MProcessComposition, "MProcess", ZAVREK_NO_FIELDS)

namespace {

// A frame number as the 32-bit signed number the range holds, truncated toward zero.
int32_t frameNumberOf(double value)
{
    // NaN has to be caught first: it compares false with everything, so the bounds below would
    // turn it into the largest frame number.
    if (std::isnan(value))
        return 0;
    // Bounded before the cast, because converting a double outside the integer's range is
    // undefined. 3e9 becomes 2147483647, and -2.7 becomes -2.
    const double bounded = std::max<double>(std::numeric_limits<int32_t>::min(),
                                            std::min<double>(std::numeric_limits<int32_t>::max(), value));
    return static_cast<int32_t>(std::trunc(bounded));
}

} // namespace

bool MProcessComposition::initialize()
{
    MProcess::initialize();
    // A process made by type name gets its indicator from the creation; one made directly counts too.
    if (!getProgressIndicator())
        setProgressIndicator(MProgressIndicator::Create());
    setCurrentIndexValue(0);
    setCompositionOperations(MOperationSequence::Create());
    setPostCompositionOperations(MOperationSequence::Create());
    return true;
}

MProcessComposition::CompositionShared MProcessComposition::getComposition() const
{
    return std::dynamic_pointer_cast<NModel::MDocumentComposition>(getInputObject());
}

void MProcessComposition::setComposition(const CompositionShared& composition)
{
    // A null composition clears the input; getComposition then answers null and preprocess finds
    // no frames.
    setInputObject(composition ? composition->createSnapshot() : nullptr);
}

std::shared_ptr<MInteger> MProcessComposition::getCurrentIndex() const
{
    return getPrivateMProcessComposition()->CurrentIndex;
}

std::shared_ptr<MTask> MProcessComposition::getCurrentTask() const
{
    return getPrivateMProcessComposition()->CurrentTask;
}

std::shared_ptr<MOperationSequence> MProcessComposition::getCompositionOperations() const
{
    return getPrivateMProcessComposition()->CompositionOperations;
}

std::shared_ptr<MOperationSequence> MProcessComposition::getPostCompositionOperations() const
{
    return getPrivateMProcessComposition()->PostCompositionOperations;
}

std::shared_ptr<MPoint2D> MProcessComposition::getRange() const
{
    return getPrivateMProcessComposition()->Range;
}

bool MProcessComposition::setCurrentIndex(const std::shared_ptr<MInteger>& value)
{
    return storeField("CurrentIndex", getPrivateMProcessComposition()->CurrentIndex, value);
}

bool MProcessComposition::setCurrentTask(const std::shared_ptr<MTask>& value)
{
    // The process refers to the task without becoming its owner: a task's notifications travel to its
    // owner on the worker that runs it, and they must not reach a process that other workers change.
    auto& slot = getPrivateMProcessComposition()->CurrentTask;
    // Holds the previous task until private_onItemSet has seen it; the assignment alone could
    // destroy it. That call is made by hand because this setter bypasses storeField.
    MObject::Shared old = slot;
    slot = value;
    private_onItemSet("CurrentTask", old, value);
    return true;
}

bool MProcessComposition::setCompositionOperations(const std::shared_ptr<MOperationSequence>& value)
{
    return storeField("CompositionOperations", getPrivateMProcessComposition()->CompositionOperations, value);
}

bool MProcessComposition::setPostCompositionOperations(const std::shared_ptr<MOperationSequence>& value)
{
    return storeField("PostCompositionOperations", getPrivateMProcessComposition()->PostCompositionOperations,
                      value);
}

bool MProcessComposition::setRange(const std::shared_ptr<MPoint2D>& value)
{
    return storeField("Range", getPrivateMProcessComposition()->Range, value);
}

int32_t MProcessComposition::getCurrentIndexValue() const
{
    auto index = getCurrentIndex();
    return index ? index->getValue() : 0;
}

bool MProcessComposition::setCurrentIndexValue(int32_t value)
{
    // The number is replaced by a new object rather than changed in place.
    return setCurrentIndex(MInteger::Create(value));
}

NCore::Point2D MProcessComposition::getRangeValue() const
{
    auto range = getRange();
    return range ? range->getValue() : NCore::Point2D();
}

bool MProcessComposition::setRangeValue(const NCore::Point2D& value)
{
    return setRange(MPoint2D::Create(value));
}

namespace {

void appendToSequence(const std::shared_ptr<MOperationSequence>& sequence,
                      const std::shared_ptr<MOperation>& operation)
{
    if (auto operations = sequence ? sequence->getOperations() : nullptr)
        operations->addItem(operation);
}

} // namespace

bool MProcessComposition::addCompositionOperation(const std::shared_ptr<MOperation>& operation)
{
    appendToSequence(getCompositionOperations(), operation);
    return true;
}

bool MProcessComposition::addPostCompositionOperation(const std::shared_ptr<MOperation>& operation)
{
    appendToSequence(getPostCompositionOperations(), operation);
    return true;
}

bool MProcessComposition::hasPostCompositionOperations() const
{
    auto sequence = getPostCompositionOperations();
    auto operations = sequence ? sequence->getOperations() : nullptr;
    return operations && operations->getItemCount() > 0;
}

bool MProcessComposition::preprocess()
{
    auto composition = getComposition();
    const uint64_t frames = composition ? composition->computeCompositionFrameCount() : 0;
    // An empty or missing composition gives -1, a last frame before the first, so the run has no
    // tasks. The cap for huge counts keeps the frame after this last one within 32 bits.
    const int32_t lastFrame = frames > uint64_t(INT32_MAX) ? INT32_MAX - 1 : static_cast<int32_t>(frames) - 1;
    int32_t first = 0;
    int32_t last = lastFrame;
    if (auto range = getRange()) {
        const auto value = range->getValue();
        // With 100 frames, a range of (-5, 250) becomes 0 to 99, and (2.7, 5.9) becomes 2 to 5. A
        // start past the end is not pulled back: (120, 250) becomes 120 to 99, for which hasTask
        // is false at once.
        first = value.x < 0 ? 0 : frameNumberOf(value.x);
        last = value.y >= static_cast<double>(frames) ? lastFrame : frameNumberOf(value.y);
    }
    // The clamped range is stored, so a later run starts from these numbers and not from those
    // first set. Set the range again if the composition has gained frames since.
    setRangeValue(NCore::Point2D{double(first), double(last)});
    setCurrentIndexValue(first);
    if (auto indicator = getProgressIndicator()) {
        // Frames 10 to 19 give 10 steps, matching the single step taskCompleted adds for each
        // finished frame.
        const int64_t span = int64_t(last) - int64_t(first) + 1;
        indicator->initializeProgress(0, static_cast<int32_t>(std::max<int64_t>(span, INT32_MIN)), 0);
    }
    m_composed = 0;
    m_failed = 0;
    std::lock_guard<std::mutex> lock(m_messagesLock);
    m_messages.clear();
    return true;
}

bool MProcessComposition::hasTask()
{
    // While no range is set, it reads as (0, 0) and frame 0 counts as waiting, so the answer means
    // something only after preprocess.
    return double(getCurrentIndexValue()) <= getRangeValue().y;
}

MProcessComposition::TaskShared MProcessComposition::nextTask()
{
    // Testing the index, building the task and moving the index on happen under one lock;
    // otherwise two workers could be handed the same frame.
    std::lock_guard<std::mutex> lock(getMutex());
    if (!hasTask()) {
        setCurrentTask(nullptr);
        return nullptr;
    }
    const int32_t index = getCurrentIndexValue();
    auto composition = getComposition();
    // A frame for a worker: it joins no observer list that the user interface walks.
    auto frame =
        composition && index >= 0 ? composition->getCompositionFrame(uint64_t(index), false) : nullptr;
    if (!frame)
        return nullptr;
    auto context = MOperationContext::Create();
    context->setCompositionFrame(frame);
    auto task = MOperationTask::Create(getCompositionOperations(), MTaskController::Create(), context,
                                       std::static_pointer_cast<MProcess>(shared_from_this()), "");
    task->setFromToPass(0, 1);
    context->setFrameScaleValue(1.0f);
    // The index moves only once the task is built. For a range of 0 to 2 it stands at 3 after the
    // third task, and the next call clears the current task and returns null.
    setCurrentIndexValue(index + 1);
    setCurrentTask(task);
    return task;
}

bool MProcessComposition::postprocess()
{
    // Only a run in which every frame failed is an error of the process; single failures are left
    // to reportFrameErrors, and the step itself succeeds either way.
    if (hasFailed())
        error();
    return true;
}

void MProcessComposition::completed()
{
    MProcess::completed();
    if (auto indicator = getProgressIndicator())
        indicator->setCompleted();
}

void MProcessComposition::aborted()
{
    MProcess::aborted();
    if (auto indicator = getProgressIndicator())
        indicator->setAborted();
}

void MProcessComposition::noteFrame(const TaskShared& task)
{
    ++m_composed;
    auto operationTask = std::dynamic_pointer_cast<MOperationTask>(task);
    // A task can fail without leaving an error text, when its operations merely give no result;
    // such a frame gets a stock message below.
    const bool failed = task->hasErrors() || (operationTask && !operationTask->getLastResult());
    if (!failed)
        return;
    ++m_failed;
    auto context = operationTask ? operationTask->getOperationContext() : nullptr;
    auto frame = context ? context->getCompositionFrame() : nullptr;
    const uint64_t index = frame ? frame->getGlobalIndexValue() : 0;
    // Frames are numbered as the sequence strip numbers them.
    const std::string name = "Frame " + std::to_string(index + 1);
    std::lock_guard<std::mutex> lock(m_messagesLock);
    // The failure is already counted, so a full list costs only the text. Messages are kept as
    // they arrive, which need not be in frame order.
    if (m_messages.size() >= ReportedMessages)
        return;
    auto errors = task->getErrorsValue();
    if (errors.empty())
        errors.push_back("it could not be composed.");
    // The limit is checked again for each text, because one task may bring several: with nine kept
    // and three errors, only the first of them fits.
    for (const auto& text : errors)
        if (m_messages.size() < ReportedMessages)
            m_messages.emplace_back(index, name + ": " + text);
}

bool MProcessComposition::isFrameTask(const MTask& task) const
{
    // A frame's task is recognized by the very sequence object it runs, so replacing the
    // composition operations during a run would leave tasks already handed out uncounted.
    const auto operations = getCompositionOperations();
    return operations && task.getRunnable() == operations;
}

void MProcessComposition::taskCompleted(const TaskShared& task)
{
    // The task of whoever runs the process is bound to it as well, and the second run of a frame's task
    // (its post-composition operations) is the same frame again: neither is a frame of its own.
    if (!task || !isFrameTask(*task))
        return;
    if (auto indicator = getProgressIndicator())
        indicator->incrementValue(1);
    // Booked before the post-composition operations, whose outcome therefore does not change the
    // frame counts.
    noteFrame(task);
    auto parent = task->getParentTask();
    if (!hasPostCompositionOperations() || !parent)
        return;
    // Blocks this worker until the parent's controller reports completion; a parent without a
    // controller is not waited for.
    if (auto controller = parent->getController())
        controller->getStateSignal().wait(
            [&controller] { return controller->getStatus().code == TaskStatus::Completed; });
    // The parent is detached and the runnable exchanged before the second run. With the other
    // runnable, isFrameTask no longer matches when that run completes, so the frame is neither
    // counted again nor sent round once more.
    task->setParentTask(nullptr);
    task->setRunnable(getPostCompositionOperations());
    (void)task->execute();
}

bool MProcessComposition::hasFailed() const
{
    // The counters are read one after the other, so the answer is meant for when the workers have
    // finished, as in postprocess.
    const uint64_t composed = getComposedFrameCount();
    return composed > 0 && getFailedFrameCount() == composed;
}

std::vector<std::string> MProcessComposition::getFrameErrors() const
{
    std::vector<std::pair<uint64_t, std::string>> noted;
    {
        // Copied under the lock and sorted outside it, so that workers noting failures wait only
        // for the copy.
        std::lock_guard<std::mutex> lock(m_messagesLock);
        noted = m_messages;
    }
    // The sort has to be stable to keep the messages of one frame in their own order: notes for
    // frames 7, 2, 2 come out as 2, 2, 7, with the two of frame 2 as they arrived.
    std::stable_sort(noted.begin(), noted.end(),
                     [](const auto& a, const auto& b) { return a.first < b.first; });
    std::vector<std::string> texts;
    for (auto& entry : noted)
        texts.push_back(std::move(entry.second));
    return texts;
}

void MProcessComposition::reportFrameErrors(MTask& task) const
{
    const uint64_t failed = getFailedFrameCount();
    if (failed == 0)
        return;
    const bool all = hasFailed();
    // One choice covers the summary and the messages alike: 3 failures in 12 frames are all
    // reported as warnings, 12 in 12 all as errors.
    auto report = [&](const std::string& text) { all ? task.addError(text) : task.addWarning(text); };
    report(std::to_string(failed) + " of " + std::to_string(getComposedFrameCount()) +
           " frames could not be composed.");
    for (const auto& text : getFrameErrors())
        report(text);
}

} // namespace NProcess
