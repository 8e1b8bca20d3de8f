#pragma once

#include "Core/PixelRect.h"
#include "Media/MImage.h"
#include "Media/Toolkit/SpareImages.h"
#include "Process/MProcessController.h"
#include "Process/MWorkerThread.h"

#include <atomic>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

namespace NModel {
class MCompositionFrame;
class MDocument;
class MFrameStageCache;
class MFrameStatistics;
} // namespace NModel

namespace NProcess {

// The controller of a canvas frame process: it hands each composed frame to the viewer that owns the
// process, and only a frame of the latest request. A request (GUI thread) gives the process a new
// snapshot of the frame with its scale and switches, under the process lock, and restarts it, which
// abandons the run in flight. The process thread delivers the picture of a completed run through the
// viewer's delivery function; a run of an older request, completed before its restart was seen, delivers
// nothing, and the viewer asks isLatest before it shows a picture that was on its way meanwhile.
//
// The renderer keeps, for the document the user edits, the picture after each operation of its frame at
// the current scale (MFrameStageCache), so that a change of one operation runs only the operations from
// it on. The pictures are copies: what the viewer is handed is never kept.
//
// The renderer refers to the viewer weakly: the viewer owns the process, the process its controller.
class MFrameRenderer : public MProcessController
{
    ZAVREK_CLASS(MFrameRenderer, MProcessController, ZAVREK_NO_FIELDS,
                 std::weak_ptr<NReflection::MObject> Viewer;)

public:
    using Delivery = std::function<void(const NMedia::MImage::Shared&)>;

    static Shared Create(const std::shared_ptr<NReflection::MObject>& viewer, Delivery delivery);
    ~MFrameRenderer() override;

    // Runs on the process thread with each picture the viewer is to show.
    void setViewer(const std::shared_ptr<NReflection::MObject>& viewer, Delivery delivery);

    // The request: the frame (null keeps the frame of the last request, taken anew), the scale, the preview
    // flag and whether only the canvas transforms run, then a restart. Call on the thread that edits the
    // model: the snapshot is taken there.
    // With a frame, the document the user edits in it (none keeps no pictures); without one, the document
    // of the last request. With a region (frame pixels at the frame scale) the run composes that part of
    // the frame alone, and the picture delivered lies there in the frame (MImage::getFramePlace).
    // What the edited document's operations read over the whole frame (a range a blur stretches back to)
    // is kept between runs (MFrameStatistics); a run that cannot read it of its own pictures (a part, or
    // a frame at another scale than the statistics scale) reads it first of the whole frame at the
    // statistics scale: 0 for the frame scale; 1 for the figures of the frame at full size alone, which
    // an export reads. With a statistics scale, figures of the frame at full size that still hold serve
    // before any other.
    bool request(const std::shared_ptr<NModel::MCompositionFrame>& frame, float frameScale, bool isPreview,
                 bool transformOnly, const std::shared_ptr<NModel::MDocument>& edited = nullptr,
                 const NCore::PixelRect& region = NCore::PixelRect(), float statisticsScale = 0.0f);
    // Starts reading, on a thread of its own, what a preview run of the document in the frame at the scale
    // will read of files (each image operation's readAhead), so that the run that follows finds it decoded
    // or under way while the thread that edits the model sets the view up and takes the run's snapshot.
    // Call on that thread. A read-ahead not yet begun is dropped by the next one and by the renderer's end.
    // It also has buffers of the sides the document's canvas picture takes at the scale made ahead, on
    // another thread, for the copies of its pictures the first run keeps (a buffer of other sides is never
    // used); those no run took are let go once a run has ended.
    void readAhead(const std::shared_ptr<NModel::MCompositionFrame>& frame, float frameScale,
                   const std::shared_ptr<NModel::MDocument>& document);
    // Buffers made ahead for the copies a document's first run keeps (readAhead makes them).
    struct FirstBuffers;

    // True when the picture, delivered by this renderer, comes from the latest request; its record is
    // dropped either way. exact, when given, tells whether the run's operations worked from figures of
    // the whole frame at full size alone (MRunStatistics::isExact).
    bool isLatest(const NMedia::MImage::Shared& image, bool* exact = nullptr);
    // The warnings of the runs completed since the last call (a file an object draws that was refused or
    // read in part), each text once; the older runs' too, whose operations a later run may take from the
    // stages kept instead of running them again.
    std::vector<std::string> takeWarnings();
    // How many requests were made; how many pictures were delivered.
    uint64_t getRequestCount() const;
    // How many pictures the runs copied into buffers made ahead by a read-ahead.
    uint64_t getFirstBufferCopies() const;
    // Buffers of earlier runs that nothing else holds, for the copies and blanks of later ones.
    struct TouchedBuffers;
    // How many copies and blanks were made in such a buffer.
    uint64_t getTouchedBufferReuses() const;
    // The least bytes of a buffer held for them (32 MiB: the allocator reuses smaller ones itself).
    void setTouchedBufferLeast(uint64_t bytes);
    // Where the pictures of the edited document are kept; made on the first request. Runs of the whole
    // frame and runs of a part keep theirs apart, as the canvas asks for both in turn.
    std::shared_ptr<NModel::MFrameStageCache> getStageCache() const;

protected:
    void onTaskCompleted(const TaskShared& task) override;
    void onProcessCompleted() override;

private:
    mutable std::mutex m_lock;
    Delivery m_delivery;
    // Of the last request: the frame as the user edits it, and the snapshot the process keeps of it.
    std::weak_ptr<NModel::MCompositionFrame> m_frame;
    std::weak_ptr<NModel::MDocument> m_edited;
    std::shared_ptr<NModel::MFrameStageCache> m_stages;
    std::shared_ptr<NModel::MFrameStageCache> m_partStages;
    std::shared_ptr<NModel::MFrameStatistics> m_statistics;
    std::shared_ptr<NReflection::MObject> m_latestSnapshot;
    // The snapshot the task that completed last composed, and whether its figures were exact.
    std::shared_ptr<NReflection::MObject> m_completedSnapshot;
    // The one it replaced, until the next delivery.
    std::shared_ptr<NReflection::MObject> m_retiredSnapshot;
    bool m_completedExact = true;
    // Pictures on their way to the viewer, with the snapshot each comes from.
    struct Delivered
    {
        std::weak_ptr<NReflection::MObject> snapshot;
        bool exact = true;
    };
    std::map<const NMedia::MImage*, Delivered> m_delivered;
    std::vector<std::string> m_warnings;
    uint64_t m_requests = 0;
    // The last read-ahead's thread, and what tells its work to stop before the next step.
    std::unique_ptr<MWorkerThread> m_reader;
    std::shared_ptr<std::atomic<bool>> m_readDropped;
    // The buffers made ahead for the first run of the document read ahead last, and the thread making them.
    std::shared_ptr<FirstBuffers> m_firstBuffers;
    std::unique_ptr<MWorkerThread> m_bufferMaker;
    std::shared_ptr<TouchedBuffers> m_touched;
    // The spares kept while the canvas shows parts of its frame.
    std::unique_ptr<NMedia::SpareImages::Keeping> m_partSpares;

    // Keeps the pictures a run of the part lets go for the next run of it, or none for a whole frame;
    // under m_lock. Answers the Keeping it replaces, for the caller to end outside the lock.
    std::unique_ptr<NMedia::SpareImages::Keeping> keepPartSpares(const NCore::PixelRect& region);
    // Starts making buffers of the sides the document's canvas picture has at the scale.
    void prepareFirstBuffers(const std::shared_ptr<NModel::MDocument>& document, float frameScale);
};

} // namespace NProcess
