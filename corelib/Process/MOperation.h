#pragma once

#include "Core/PixelRect.h"
#include "Process/MRunnable.h"
#include "Reflection/MVector.h"

namespace NModel {
class MModel;
class MModelItem;
} // namespace NModel

namespace NProcess {

class MOperationSequence;
class MOperationContext;
class MOperationTask;
class MOperationPreset;

#define MOperation_FIELDS(F, C)                                                                              \
    F(C, WEAK, OperationSequence, MOperationSequence)                                                        \
    F(C, OBJECT, SubOperations, MOperationSequence)

// One step of an operation sequence: the base of every effect, adjustment, painted object, transform and
// composition step. It refers weakly to the sequence that holds it and owns an optional sequence of
// sub-operations; while it runs it finds its operation context through the task, and it takes part only
// in the passes it accepts.
class MOperation : public MRunnable
{
    ZAVREK_CLASS(MOperation, MRunnable, MOperation_FIELDS)

public:
    // Resets every parameter to its default.
    bool resetToDefault() override;
    // Enabled, running in an operation context, and accepting the context's pass.
    bool isEnabled(const TaskShared& task) override;
    virtual bool isObject() { return false; }
    virtual bool isTransform() { return false; }
    // Pass 0 only; the task is empty when the running task is no operation task.
    virtual bool acceptsPass(uint64_t pass, const std::shared_ptr<MOperationTask>& task);
    // Whether a run of the pass may change the picture: an operation that takes every pass yet draws
    // nothing in some of them answers false for those, so that work that runs only the passes that draw
    // (an export composed band by band) may leave them out. The base answers whether it takes the pass.
    virtual bool changesInPass(uint64_t pass, const TaskShared& task);
    // Whether what the operation makes may depend on more than its own fields and sub-operations, the
    // operations before it, its document beside the operations and what these link to: on operations after
    // it, or on the clock (a text naming the file of a layer anywhere in the document, or the time). The
    // frame renderer keeps the picture after each operation for later runs; from an operation that
    // answers true on, every run makes the pictures anew. Asked on the thread that edits the model, of the
    // copy a run will compose, never while it runs.
    virtual bool readsOtherOperations() const { return false; }
    // What the operation reads of the frame it changes to make the part `output` of its result, for a run
    // that composes only a part of a frame (frame pixels at the task's frame scale; `frame` is the whole
    // frame): true with `input` set to a part that holds `output`, false when the operation needs the
    // whole picture, as the base answers. An operation that places things by the frame's geometry, or
    // reads anything over the picture (its range, its histogram), answers false unless what it makes of
    // the part is what it makes there of the whole frame. Asked on the thread that runs the task, before
    // the operations run.
    virtual bool inputRegion(const TaskShared& task, const NCore::PixelRect& output,
                             const NCore::PixelRect& frame, NCore::PixelRect& input);
    // Whether what the operation makes depends on figures it reads over its whole picture (a range it
    // stretches its result to, a histogram), which a run may give it instead (MRunStatistics, the
    // context's statistics): given them, it makes a part from the part and its margin alone. The base
    // answers false. Asked as inputRegion is.
    virtual bool readsWholeFigures(const TaskShared& task);
    // Whether the figures it reads over its whole picture are only the lowest and the highest sample of
    // the picture it is given, read before it changes anything: runs of parts of the frame can then gather
    // them (MRunStatistics::gather). False unless an operation says so.
    virtual bool readsOnlyItsRange(const TaskShared& task);
    // Whether the operation can make its result apart from its picture: run on a task that is out of
    // place (MOperationTask::isOutOfPlace), it reads the task's input, leaves it as it was, and writes the
    // whole result into the task's output, a picture of the input's sides and record whose samples are
    // not set. A run that keeps the picture an operation starts from asks, so that the picture need not
    // be copied first. The base answers false: the operation changes the output in place.
    virtual bool writesOutOfPlace(const TaskShared& task);
    // Whether the operation, run first in its sequence or after such operations alone, only makes the
    // blank page the frame's pictures are laid on (its size, its background): its picture is made again
    // from the frame's data for about what a copy of it costs, and serves only a change of what is laid on
    // it. A run keeps such a picture only where that run's change came after it. The base answers false.
    virtual bool makesCanvas() const { return false; }

    // The model item and the project of the holding sequence; empty without one. The model layer defines
    // them, as it defines the item and the project.
    std::shared_ptr<NModel::MModelItem> getModelItem() const;
    std::shared_ptr<NModel::MModel> getModel() const;
    // The operation whose sub-operations hold this one, found through the owner links.
    Shared getParentOperation() const;
    // The sequence whose operation list holds this operation: its own link when that sequence lists it,
    // else the sequence of a list that owns or holds it; empty when no sequence lists it. An operation put
    // straight into a list names no sequence, and a compose step names the sequence it runs, not the one
    // it stands in.
    std::shared_ptr<MOperationSequence> findListingSequence();
    bool hasSubOperations() const;
    // The task's context when it is an operation context; nothing is made or searched for.
    static std::shared_ptr<MOperationContext> getOperationContext(const TaskShared& task);

    // Places the operation into this operation's sub-operations. False, and nothing changes, when there
    // is no operation, no sub-sequence, or the sub-sequence does not accept it.
    bool addSubOperation(const Shared& operation);
    // Adds copies of the preset's operations as sub-operations; an object operation of the preset gives
    // its own sub-operations instead of itself. False without a preset or its sequence.
    bool addSubOperationPreset(const std::shared_ptr<MOperationPreset>& preset);
};

using MOperationVectorBase = NReflection::MVector<MOperation>;

class MOperationVector : public MOperationVectorBase
{
    ZAVREK_CLASS(MOperationVector, MOperationVectorBase, ZAVREK_NO_FIELDS)
};

} // namespace NProcess
