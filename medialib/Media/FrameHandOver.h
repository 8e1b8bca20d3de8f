#pragma once

#include "Media/FrameLevels.h"
#include "Media/MImage.h"

#include <cstdint>
#include <memory>

namespace NMedia {

class CompactFrame;

// The frame at its own size that the previews kept of the frame a canvas asked for last of all, handed
// over to an export as it makes room for its work (FrameLevels::letGoOfLargerLevels) rather than let go
// of: the export composes that frame, likely its first, from it instead of decoding its file again. It
// goes once taken and used, or with letGo (the export has ended, or read another frame first). One for the
// process, guarded by the levels' lock; any thread.
class FrameHandOver
{
public:
    // The frame at its own size handed over for the request's frame and version of the levels' media, no
    // longer held here; null when none was, or when its file changed (changedAt, as for
    // FrameLevels::frameIfKept) after its decode began.
    static MImage::Shared take(const FrameLevels& levels, const FrameLevels::Request& request,
                               int64_t changedAt);
    // The frame handed over as take would give it, where it is held in its file's samples alone; it stays
    // handed over. For an export that lays the samples straight into its frame and then lets go of them.
    static std::shared_ptr<const CompactFrame>
    samples(const FrameLevels& levels, const FrameLevels::Request& request, int64_t changedAt);
    // Frees what was handed over and not taken.
    static void letGo();

private:
    friend class FrameLevels;

    struct Frame
    {
        const FrameLevels* owner = nullptr;
        uint64_t channel = 0;
        uint64_t frame = 0;
        int64_t version = 0;
        int64_t readAt = 0;
        MImage::Shared image;
        std::shared_ptr<const CompactFrame> packed;
    };

    // With the levels' lock held, as below: the frame handed over in place of what was, which the caller
    // frees once the lock is let go.
    static Frame handOver(Frame frame);
    // What the levels handed over, no longer handed over (they end); nothing where they handed over none.
    static Frame takeBackOf(const FrameLevels& levels);
    // Whether what is handed over is the request's frame and version of the levels, unchanged since
    // (changedAt).
    static bool fits(const FrameLevels& levels, const FrameLevels::Request& request, int64_t changedAt);
    static Frame& handed();
};

} // namespace NMedia
