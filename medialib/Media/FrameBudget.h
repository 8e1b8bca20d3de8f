#pragma once

#include "Media/FrameLevels.h"

#include <cstddef>
#include <cstdint>

namespace NMedia {

// The memory the levels of the media objects hold (FrameLevels): the levels and pictures of one frame stay
// within 1.5 times the frame at its own size in floats, and those of every media object within one limit
// for the process; past either, what was used longest ago is let go first, larger levels included, so fewer
// levels stay when the limit is near.
//
// One for the process, guarded by the levels' lock: any thread may ask and set the limit; the rest serves
// FrameLevels alone, with the lock held.
class FrameBudget
{
public:
    // What every media object's levels hold together, and the limit for it.
    static uint64_t totalBytes();
    static uint64_t getMemoryLimit();
    // Lets go of what was used longest ago until the levels fit.
    static void setMemoryLimit(uint64_t bytes);
    // A quarter of the machine's memory, at least 256 MiB and at most 2 GiB.
    static uint64_t defaultMemoryLimit();

private:
    friend class FrameLevels;
    friend class WholeFrameSamples;
    using Item = FrameLevels::Item;
    using Source = FrameLevels::Source;

    // The bytes the levels took or let go of, counted for the object and for the process.
    static void add(FrameLevels& levels, uint64_t bytes);
    static void remove(FrameLevels& levels, uint64_t bytes);
    // Keeps the frame within its share and every media object within the limit, keeping `kept`.
    static void enforce(FrameLevels& levels, Source& source, const Item* kept);
    static void enforceLimit(const Item* kept);
    // The item used longest ago that holds a picture and is not `kept` (of the frame's pictures, and with
    // withLevels of its levels too; of every frame of the levels); null for none.
    static Item* oldestOf(Source& source, const Item* kept, bool withLevels);
    static Item* oldestItem(FrameLevels& levels, const Item* kept);

    // Beyond the picture on the canvas and the one of its thumbnail, sizes seldom come back.
    static constexpr std::size_t KeptPictures = 2;

    struct Totals
    {
        uint64_t total = 0;
        uint64_t limit = defaultMemoryLimit();
    };
    static Totals& totals();
};

} // namespace NMedia
