/*
 * Holds one frame for the whole process, as floats or packed samples, tied to the levels object
 * and request it was read for. take empties the slot, while samples shares the packed form and
 * leaves it there. handOver and takeBackOf take no lock themselves and rely on their caller for
 * it.
 */
#include "Media/FrameHandOver.h"

#include "Media/CompactFrame.h"
#include "Media/FrameLevels_p.h"

#include <mutex>
#include <utility>

namespace NMedia {

FrameHandOver::Frame& FrameHandOver::handed()
{
    // Never destroyed, as the levels' registry: media objects may be released while the program ends.
    static auto* made = new Frame();
    return *made;
}

MImage::Shared FrameHandOver::take(const FrameLevels& levels, const FrameLevels::Request& request,
                                   int64_t changedAt)
{
    MImage::Shared taken;
    std::shared_ptr<const CompactFrame> packed;
    {
        std::lock_guard<std::mutex> lock(FrameLevels::registry().lock);
        if (fits(levels, request, changedAt)) {
            taken = std::move(handed().image);
            packed = std::move(handed().packed);
        }
    }
    // Expanded after the lock is released, so other threads need not wait for it. If memory runs
    // out the answer is null, and the slot has already lost its samples.
    if (!taken && packed)
        taken = packed->expand();
    return taken;
}

std::shared_ptr<const CompactFrame>
FrameHandOver::samples(const FrameLevels& levels, const FrameLevels::Request& request, int64_t changedAt)
{
    std::lock_guard<std::mutex> lock(FrameLevels::registry().lock);
    return !handed().image && fits(levels, request, changedAt) ? handed().packed : nullptr;
}

bool FrameHandOver::fits(const FrameLevels& levels, const FrameLevels::Request& request, int64_t changedAt)
{
    const Frame& frame = handed();
    // A change marked 10 rules out a frame read at 10; only a later read fits.
    return (frame.image || frame.packed) && frame.owner == &levels && frame.channel == request.channel &&
           frame.frame == request.frame && frame.version == request.version && changedAt < frame.readAt;
}

void FrameHandOver::letGo()
{
    // Declared before the lock and so destroyed after it: the old frame is let go of with the
    // registry unlocked.
    Frame freed;
    std::lock_guard<std::mutex> lock(FrameLevels::registry().lock);
    freed = std::exchange(handed(), Frame());
}

FrameHandOver::Frame FrameHandOver::handOver(Frame frame)
{
    return std::exchange(handed(), std::move(frame));
}

FrameHandOver::Frame FrameHandOver::takeBackOf(const FrameLevels& levels)
{
    return handed().owner == &levels ? std::exchange(handed(), Frame()) : Frame();
}

} // namespace NMedia
