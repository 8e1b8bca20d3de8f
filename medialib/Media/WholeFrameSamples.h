#pragma once

#include "Media/FrameLevels.h"

#include <memory>
#include <mutex>

namespace NMedia {

class CompactFrame;

// The states of a frame at its own size (level 0 of FrameLevels) between its floats and its file's
// samples. Level 0 of a file's 8- or 16-bit samples is held in those samples (CompactFrame) once a smaller
// picture has been given and nobody asked for the frame at its own size since: a quarter or half of its
// floats, which are made from them again, exactly as the decode gave them, where the frame is asked for at
// its own size (and kept while it is), halved or handed to an export. The floats are packed once nobody
// else reads them, giving their pages back as they go, so that the frame never lies in memory in both; and
// while a caller still reads floats let go of, they are what the next caller gets.
//
// Serves FrameLevels alone, with the levels' lock held; it gives the lock back while it packs or expands.
class WholeFrameSamples
{
private:
    friend class FrameLevels;
    using Item = FrameLevels::Item;
    using Outcome = FrameLevels::Outcome;
    using Request = FrameLevels::Request;

    // Level 0's floats made from its samples and kept.
    static Outcome expand(FrameLevels& levels, std::unique_lock<std::mutex>& lock, const Request& request);
    // Level 0 held in its samples alone, where they give its floats exactly.
    static void compact(FrameLevels& levels, std::unique_lock<std::mutex>& lock, const Request& request);
    // Level 0's floats packed into its samples, giving their pages back as they go, where nobody else reads
    // them and they were not packed yet.
    static void pack(FrameLevels& levels, std::unique_lock<std::mutex>& lock, const Request& request);
    // The floats of an item whose samples stay.
    static void dropFloats(FrameLevels& levels, Item& item);
    static void storePacked(FrameLevels& levels, Item& item,
                            const std::shared_ptr<const CompactFrame>& packed);
};

} // namespace NMedia
