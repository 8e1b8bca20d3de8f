#pragma once

// The private records of FrameLevels, for its own source and the classes that serve it alone (FrameBudget,
// WholeFrameSamples, FrameHandOver); nothing else includes this.

#include "Media/CompactFrame.h"
#include "Media/FrameLevels.h"
#include "Media/MImage.h"

#include <condition_variable>
#include <cstdint>
#include <deque>
#include <exception>
#include <list>
#include <memory>
#include <mutex>
#include <vector>

namespace NMedia {

struct FrameLevels::Item
{
    MImage::Shared image;
    // Another thread is decoding or making it; it has no image meanwhile.
    bool making = false;
    uint64_t used = 0;
    // Of level 0 alone: the frame in its file's samples, beside its floats or in their place. Where a view
    // shows the frame smaller, the floats go and this stays; they are made from it again where a caller
    // needs the frame at its own size, exactly as the decode gave them.
    std::shared_ptr<const CompactFrame> packed;
    // The floats let go of while `packed` stays, as long as a caller still reads them (a thumbnail made
    // beside the canvas's first picture): who needs them meanwhile takes these rather than making the
    // frame's floats a second time from the samples.
    std::weak_ptr<MImage> floatsInUse;
    // A thread is making `packed` from the image, or did and found the frame's values no samples of a file.
    bool packing = false;
    bool packTried = false;

    // The entry of a picture another thread makes now.
    static Item beingMade()
    {
        Item item;
        item.making = true;
        return item;
    }
    // The bytes of a picture's floats; 0 for none.
    static uint64_t floatBytes(const MImage::Shared& image);

    bool held() const { return image || packed; }
    // The floats held or still in use; null where they must be made from the samples.
    MImage::Shared floats() const { return image ? image : floatsInUse.lock(); }
    uint64_t bytes() const;
    // What counts towards the frame's share: the floats where they are (their samples beside them soon go
    // or let them go), else the samples.
    uint64_t shareBytes() const;
    uint64_t pixels() const;
};

// A picture of a size between two levels, resampled from the larger.
struct FrameLevels::Sized
{
    uint32_t width = 0;
    uint32_t height = 0;
    Item item;
};

struct FrameLevels::Source
{
    uint64_t channel = 0;
    uint64_t frame = 0;
    int64_t version = 0;
    // Counts the resets: work begun before one is not stored.
    uint64_t generation = 0;
    // The frame's own size, known from its first decode; 0 before.
    uint32_t width = 0;
    uint32_t height = 0;
    uint64_t fullBytes = 0;
    bool decoding = false;
    // When the decode that gave level 0 began, by the clock the file system stamps changes with.
    int64_t wholeReadAt = 0;
    // Asked for at a fraction of its size, the file gave the frame at its own size: its reader has no
    // reduced read, so any level let go is made again from a decode of the whole frame.
    bool readWhole = false;
    // The use (the clock) at which a picture of a level smaller than 0 was last given.
    uint64_t smallerServed = 0;
    // Level k at index k; references stay valid as levels are added.
    std::deque<Item> levels;
    std::list<Sized> pictures;
};

// What the levels of every media object share: the one lock that guards them all (and what serves them:
// the budget, the samples' states, the hand-over), told when something being made is done.
struct FrameLevels::Registry
{
    std::mutex lock;
    std::condition_variable changed;
    std::vector<FrameLevels*> all;
    // Orders every use, across all media objects.
    uint64_t clock = 0;

    // Makes a picture with the lock given back, then takes the lock again and wakes the threads that wait
    // for something being made. A failure to make it is a null picture.
    template <typename Make> MImage::Shared madeUnlocked(std::unique_lock<std::mutex>& held, Make&& make)
    {
        held.unlock();
        MImage::Shared made;
        try {
            made = make();
        } catch (const std::exception&) {
            made = nullptr;
        }
        held.lock();
        changed.notify_all();
        return made;
    }
};

} // namespace NMedia
