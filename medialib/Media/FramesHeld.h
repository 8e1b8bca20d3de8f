#pragma once

#include "Media/FrameLevels.h"
#include "Media/MImage.h"
#include "Process/MRunHold.h"

#include <cstdint>
#include <memory>
#include <mutex>
#include <vector>

namespace NProcess {
class MOperationContext;
}

namespace NMedia {

class CompactFrame;

// The frames at their own size that the runs of one frame's bands draw for an export (handed over, kept by
// the previews or decoded from the file), held for every band: an export that composes a frame band by
// band reads each picture once, not once a band, and every band is made of the same picture. A picture is
// held as floats, or in its file's samples where its values are those (a quarter or half of its floats).
//
// The banded composition makes one for a frame and hands it to the runs of the frame's bands through their
// contexts (NProcess::MOperationContext::setRunHold), where the layers that draw the pictures find it (of);
// what it holds goes when it ends. Any thread.
class FramesHeld : public NProcess::MRunHold
{
public:
    using Shared = std::shared_ptr<FramesHeld>;

    FramesHeld() = default;
    ~FramesHeld() override;
    static Shared Create() { return std::make_shared<FramesHeld>(); }

    // What the context's run was handed for the frames of its bands; null for a run handed none (a run of
    // a whole frame, a view).
    static Shared of(const std::shared_ptr<NProcess::MOperationContext>& context);

    // The frame at its own size held for the request's frame of the levels' media; null where none is.
    MImage::Shared whole(const FrameLevels& levels, const FrameLevels::Request& request) const;
    // Holds the frame for the request's frame, where none is held yet.
    void holdWhole(const FrameLevels& levels, const FrameLevels::Request& request,
                   const MImage::Shared& image);
    // The same for a frame held in its file's samples.
    std::shared_ptr<const CompactFrame> samples(const FrameLevels& levels,
                                                const FrameLevels::Request& request) const;
    void holdSamples(const FrameLevels& levels, const FrameLevels::Request& request,
                     const std::shared_ptr<const CompactFrame>& samples);

private:
    // What is held of one frame, its picture and its samples in one record.
    struct Held
    {
        const FrameLevels* levels = nullptr;
        uint64_t channel = 0;
        uint64_t frame = 0;
        MImage::Shared image;
        std::shared_ptr<const CompactFrame> samples;

        bool isOf(const FrameLevels& of, const FrameLevels::Request& request) const
        {
            return levels == &of && channel == request.channel && frame == request.frame;
        }
    };
    // The record of the request's frame; null where nothing of it is held (find), or one made empty
    // (found). With the lock held.
    const Held* find(const FrameLevels& levels, const FrameLevels::Request& request) const;
    Held& found(const FrameLevels& levels, const FrameLevels::Request& request);
    // A part of the record of the request's frame (its picture or its samples); held where none is yet.
    template <typename Part>
    Part part(const FrameLevels& levels, const FrameLevels::Request& request, Part Held::*member) const;
    template <typename Part>
    void hold(const FrameLevels& levels, const FrameLevels::Request& request, Part Held::*member,
              const Part& value);

    mutable std::mutex m_lock;
    std::vector<Held> m_held;
};

} // namespace NMedia
