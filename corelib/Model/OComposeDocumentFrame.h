#pragma once

#include "Model/MFrameStageCache.h"
#include "Process/MOperation.h"

namespace NReflection {
class MTypeVector;
}

namespace NProcess {

class MOperationTask;

// Composes one document frame: takes the frame's data at the context's frame scale, runs the document's
// transforms, the document's operations and its assembly's operations on it in place, and hands the
// result to the document's compose operation. compose is the one place where this order is fixed.
//
// A document's compose operation is a subclass that does the combining; a plain one there would compose
// the same frame again from its own run, so it is refused with a message. A frame whose composition
// leads back to itself fails the same way instead of recursing without end.
class OComposeDocumentFrame : public MOperation
{
    ZAVREK_CLASS(OComposeDocumentFrame, MOperation, ZAVREK_NO_FIELDS)

public:
    using FrameShared = std::shared_ptr<NModel::MDocumentFrame>;
    using OperationTaskShared = std::shared_ptr<MOperationTask>;

    // Composes on the outer task: its context names the frame afterwards, and it gets the processed data
    // as output when it has none yet. The messages of the steps reach the outer task. Empty when the
    // frame, the task's operation context or the frame's document is missing.
    //
    // With staging for this frame (the frame of the staging's records in the task's composition frame),
    // the first pass keeps the pictures after the operations in the staging's cache and starts from the
    // last one that still holds, instead of from the frame's data.
    static MObject::Shared compose(const FrameShared& frame, bool composeOnly,
                                   const std::shared_ptr<NReflection::MTypeVector>& types,
                                   const TaskShared& task,
                                   const NModel::MFrameStageCache::Staging* staging = nullptr);
    // A task of its own that composes the frame when run; the caller sets its passes and frame scale.
    static OperationTaskShared createTask(const FrameShared& frame);
    static FrameShared getDocumentFrame(const TaskShared& task);
    static void setDocumentFrame(const TaskShared& task, const FrameShared& frame);
    // False, with an error on the task, for a compose operation that is a plain OComposeDocumentFrame.
    static bool isUsableComposeOperation(const Shared& operation, const TaskShared& task);

    // Passes 0 and 1.
    bool acceptsPass(uint64_t pass, const std::shared_ptr<MOperationTask>& task) override;

protected:
    // Composes the frame the context names; false when it names none.
    bool doExecute(const TaskShared& task) override;
};

} // namespace NProcess
