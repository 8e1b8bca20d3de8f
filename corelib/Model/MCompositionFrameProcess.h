#pragma once

#include "Model/MCompositionFrame.h"
#include "Model/MFrameStageCache.h"
#include "Process/MAtomicSlot.h"
#include "Process/MOperationTask.h"
#include "Process/MProcess.h"
#include "Reflection/MBoolean.h"
#include "Reflection/MFloat.h"
#include "Reflection/MIndex.h"

namespace NProcess {

using NReflection::MFloat;
using NReflection::MIndex;

#define MCompositionFrameProcess_FIELDS(F, C)                                                                \
    F(C, OBJECT, Tasks, MTaskVector)                                                                         \
    F(C, SCALAR, CurrentTaskIndex, MIndex)                                                                   \
    F(C, ATOMIC, FrameScale, MFloat)                                                                         \
    F(C, ATOMIC, IsPreview, MBoolean)                                                                        \
    F(C, ATOMIC, TransformOnly, MBoolean)

// Composes one composition frame, the process's input, as one task; the composed frame becomes the
// process's output when the task completes. The canvas renderer keeps one live and restarts it per pass,
// with the scale, the preview flag and whether only the canvas transforms run ("MImageTransform" and the
// types derived from it) written by field name before the start.
//
// The frame given as input is never composed itself: the process keeps a snapshot of it, taken by
// setInputObject on the calling thread, so the passes read nothing the user edits meanwhile. The three
// fields are atomic, as the renderer writes them while a pass may be starting.
//
// With a stage cache and a staged document, the runs keep the pictures after the operations of that
// document's frame in the cache (MFrameStageCache), and a run starts after the operations that did not
// change since: the records that tell it are made with the snapshot, on the thread that edits the model.
// With a region the runs compose that part of the frame alone (MOperationContext::getRegion).
class MCompositionFrameProcess : public MProcess
{
    ZAVREK_CLASS(MCompositionFrameProcess, MProcess, MCompositionFrameProcess_FIELDS,
                 std::shared_ptr<NModel::MFrameStageCache> StageCache;
                 std::weak_ptr<NModel::MDocument> StagedDocument;
                 NProcess::MAtomicSlot<const NModel::MFrameStageRecords> StageRecords;
                 NCore::PixelRect Region; std::shared_ptr<NModel::MFrameStatistics> Statistics;
                 float StatisticsScale = 0.0f;)

public:
    bool initialize() override;
    // A composition frame is stored as its snapshot; call on the thread that edits the model.
    void setInputObject(const NReflection::MObject::Shared& value) override;

    // Under the process mutex, before setInputObject, on the thread that edits the model: the cache the
    // runs keep their pictures in (none keeps nothing) and the document whose frame they keep (the one the
    // user edits; none keeps nothing).
    void setStageCache(const std::shared_ptr<NModel::MFrameStageCache>& cache);
    void setStagedDocument(const std::shared_ptr<NModel::MDocument>& document);
    // Under the process mutex, before setInputObject: the part of the frame the runs compose (frame pixels
    // at the frame scale; empty for the whole frame).
    void setRegion(const NCore::PixelRect& region);
    // Under the process mutex, before setInputObject: where the staged document's runs keep the figures
    // its operations read over the whole frame (none: each run reads its own), and the scale a run reads
    // those it cannot read of its own pictures at (MFrameStageCache::Staging).
    void setStatistics(const std::shared_ptr<NModel::MFrameStatistics>& statistics, float scale);

    // Builds the composition task of the input frame; false, and no start, without an input frame.
    bool preprocess() override;
    bool hasTask() override;
    // Under the process mutex: the one task, taken out, to the first worker that asks.
    TaskShared nextTask() override;
    void taskCompleted(const TaskShared& task) override;
    bool postprocess() override;

    // The task at the position; empty at or past the end.
    TaskShared getTask(uint64_t position) const;

protected:
    // The renderer's thread, the process thread and the worker all change the process.
    bool passesChanges() const override { return false; }
};

// Composes one composition frame as one task per document frame, so that several workers compose the
// documents side by side, then layers their results on the process thread. The per-frame data is handed
// to the document frames only while the results are layered. As the single variant, it composes a
// snapshot of the frame it is given, so the frame data goes to copies of the documents, never to the model.
class MCompositionFrameProcessParallel : public MProcess
{
    ZAVREK_CLASS(MCompositionFrameProcessParallel, MProcess, ZAVREK_NO_FIELDS,
                 std::shared_ptr<MOperationTaskVector> Tasks;
                 std::shared_ptr<MIndex> CurrentTaskIndex;)

public:
    bool initialize() override;
    // A composition frame is stored as its snapshot; call on the thread that edits the model.
    void setInputObject(const NReflection::MObject::Shared& value) override;

    virtual std::shared_ptr<MOperationTask>
    createDocumentFrameTask(uint64_t position, const NModel::MDocumentFrame::Shared& frame);
    // False when the input has no list of document frames.
    virtual bool createTasks();
    // The document frames of the input frame; 0 without one.
    virtual uint64_t getTaskCount();

    bool preprocess() override;
    bool hasTask() override;
    TaskShared nextTask() override;
    bool postprocess() override;

    std::shared_ptr<MOperationTask> getTask(uint64_t position) const;
    std::shared_ptr<MOperationTaskVector> getTasks() const
    {
        return getPrivateMCompositionFrameProcessParallel()->Tasks;
    }
    bool setTasks(const std::shared_ptr<MOperationTaskVector>& tasks);
    std::shared_ptr<MIndex> getCurrentTaskIndex() const
    {
        return getPrivateMCompositionFrameProcessParallel()->CurrentTaskIndex;
    }
    bool setCurrentTaskIndex(const std::shared_ptr<MIndex>& index);
    uint64_t getCurrentTaskIndexValue() const;
    bool setCurrentTaskIndexValue(uint64_t value);

protected:
    // The workers change the process side by side.
    bool passesChanges() const override { return false; }

private:
    NModel::MCompositionFrame::Shared inputFrame() const;
};

} // namespace NProcess
