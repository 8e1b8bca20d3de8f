#pragma once

#include "Process/MOperationSequence.h"
#include "Process/MProcess.h"
#include "Reflection/MInteger.h"
#include "Reflection/MPoint2D.h"

#include <atomic>
#include <mutex>
#include <string>
#include <utility>
#include <vector>

namespace NModel {
class MDocumentComposition;
}

namespace NProcess {

class MTask;

// The background process that composes a range of the composition frames of one composition: each task
// it hands out runs the composition operations over passes 0 and 1 for one frame, in a context of its
// own at frame scale 1, in ascending frame order, one frame per worker at a time.
//
// The composition operations are shared by every frame of a run and run on several workers at once; what
// differs from frame to frame travels in the task and its context. The process composes the composition
// it was given as input; setComposition gives it a snapshot, so that the user may go on editing while the
// workers compose.
//
// Frames whose tasks end with errors, or whose operations fail, are counted with their first messages:
// a run in which every frame failed reports a process error, and reportFrameErrors hands the count and
// the messages to the task of whoever runs the process.
class MProcessComposition : public MProcess
{
    ZAVREK_CLASS(MProcessComposition, MProcess, ZAVREK_NO_FIELDS,
                 std::shared_ptr<NReflection::MInteger> CurrentIndex;
                 std::shared_ptr<MTask> CurrentTask;
                 std::shared_ptr<MOperationSequence> CompositionOperations;
                 std::shared_ptr<MOperationSequence> PostCompositionOperations;
                 std::shared_ptr<NReflection::MPoint2D> Range;)

public:
    using CompositionShared = std::shared_ptr<NModel::MDocumentComposition>;

    // How many frame messages the process keeps for its report.
    static constexpr size_t ReportedMessages = 10;

    bool initialize() override;

    // The process's input taken as a composition; empty when it is none.
    CompositionShared getComposition() const;
    // Takes a snapshot of the composition as the input. Call it on the thread that edits the model,
    // before the start.
    void setComposition(const CompositionShared& composition);

    std::shared_ptr<NReflection::MInteger> getCurrentIndex() const;
    std::shared_ptr<MTask> getCurrentTask() const;
    std::shared_ptr<MOperationSequence> getCompositionOperations() const;
    std::shared_ptr<MOperationSequence> getPostCompositionOperations() const;
    std::shared_ptr<NReflection::MPoint2D> getRange() const;
    bool setCurrentIndex(const std::shared_ptr<NReflection::MInteger>& value);
    bool setCurrentTask(const std::shared_ptr<MTask>& value);
    bool setCompositionOperations(const std::shared_ptr<MOperationSequence>& value);
    bool setPostCompositionOperations(const std::shared_ptr<MOperationSequence>& value);
    bool setRange(const std::shared_ptr<NReflection::MPoint2D>& value);
    int32_t getCurrentIndexValue() const;
    bool setCurrentIndexValue(int32_t value);
    // First and last frame, inclusive; (0, 0) while unset.
    NCore::Point2D getRangeValue() const;
    bool setRangeValue(const NCore::Point2D& value);

    // Both append whether or not the sequence accepts the operation, and answer true also when there is
    // no sequence to append to.
    bool addCompositionOperation(const std::shared_ptr<MOperation>& operation);
    bool addPostCompositionOperation(const std::shared_ptr<MOperation>& operation);
    bool hasPostCompositionOperations() const;

    // Clamps the range to the composition's frames and starts over at its first frame.
    bool preprocess() override;
    bool hasTask() override;
    // Called by the workers; one frame at a time, in order.
    TaskShared nextTask() override;
    bool postprocess() override;
    // The indicator tells the end of a run after the controller has been told: whoever follows the
    // indicator finds the run's messages in place and the run's own end steps done.
    void completed() override;
    void aborted() override;
    // Counts the frame, notes a failure, and runs the post-composition operations on the task once its
    // parent task has completed. Any other task bound to the process counts for nothing.
    void taskCompleted(const TaskShared& task) override;

    // The frames of the current run whose tasks have completed, and those of them that failed.
    uint64_t getComposedFrameCount() const { return m_composed.load(); }
    uint64_t getFailedFrameCount() const { return m_failed.load(); }
    // At least one frame was composed and every one failed.
    bool hasFailed() const;
    // The first messages of the failed frames, each naming its frame, in the order of the frames.
    std::vector<std::string> getFrameErrors() const;
    // Adds the count of failed frames and their first messages to the task: as errors when every frame
    // failed, as warnings when some did; nothing when none did.
    void reportFrameErrors(MTask& task) const;

private:
    // A task that nextTask handed out for a frame, still on its first run.
    bool isFrameTask(const MTask& task) const;
    void noteFrame(const TaskShared& task);

    std::atomic<uint64_t> m_composed{0};
    std::atomic<uint64_t> m_failed{0};
    mutable std::mutex m_messagesLock;
    // By the frame's index: the workers end their frames in any order.
    std::vector<std::pair<uint64_t, std::string>> m_messages;
};

} // namespace NProcess
