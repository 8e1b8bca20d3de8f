/*
 * Counts the bytes of the registered FrameLevels objects and picks what to drop, by oldest use,
 * once a frame or the process holds too much. enforce trims one frame and then calls enforceLimit,
 * which compares the use marks of all objects. The getters and the setter of the limit lock the
 * registry themselves, so they must not be called with that mutex held.
 */
#include "Media/FrameBudget.h"

#include "Core/MemoryInfo.h"
#include "Media/FrameLevels_p.h"

#include <algorithm>
#include <mutex>

namespace NMedia {

FrameBudget::Totals& FrameBudget::totals()
{
    // Never destroyed, as the levels' registry: media objects may be released while the program ends.
    static auto* made = new Totals();
    return *made;
}

uint64_t FrameBudget::defaultMemoryLimit()
{
    // The reading counts as KiB, and a negative one as 0, which ends at the lower bound. 4 GiB
    // gives 1 GiB; 16 GiB gives 4 GiB, cut to 2 GiB.
    const uint64_t physical =
        static_cast<uint64_t>(std::max<int64_t>(NCore::MemoryInfo::GetTotalPhysicalMemory(), 0)) * 1024;
    return std::clamp<uint64_t>(physical / 4, uint64_t(256) << 20, uint64_t(2) << 30);
}

uint64_t FrameBudget::getMemoryLimit()
{
    std::lock_guard<std::mutex> lock(FrameLevels::registry().lock);
    return totals().limit;
}

void FrameBudget::setMemoryLimit(uint64_t bytes)
{
    std::lock_guard<std::mutex> lock(FrameLevels::registry().lock);
    totals().limit = bytes;
    enforceLimit(nullptr);
}

uint64_t FrameBudget::totalBytes()
{
    std::lock_guard<std::mutex> lock(FrameLevels::registry().lock);
    return totals().total;
}

void FrameBudget::add(FrameLevels& levels, uint64_t bytes)
{
    levels.m_bytes += bytes;
    totals().total += bytes;
}

// The counts are unsigned: taking off more than was added would wrap the total to a huge value,
// and enforceLimit would then drop all it can.
void FrameBudget::remove(FrameLevels& levels, uint64_t bytes)
{
    levels.m_bytes -= bytes;
    totals().total -= bytes;
}

FrameBudget::Item* FrameBudget::oldestOf(Source& source, const Item* kept, bool withLevels)
{
    Item* oldest = nullptr;
    const auto consider = [&](Item& item) {
        // On equal marks the first one met stays, so a picture goes before a level.
        if (&item != kept && item.held() && (!oldest || item.used < oldest->used))
            oldest = &item;
    };
    for (FrameLevels::Sized& sized : source.pictures)
        consider(sized.item);
    if (withLevels)
        for (Item& level : source.levels)
            consider(level);
    return oldest;
}

FrameBudget::Item* FrameBudget::oldestItem(FrameLevels& levels, const Item* kept)
{
    Item* oldest = nullptr;
    for (const auto& source : levels.m_sources)
        if (Item* candidate = oldestOf(*source, kept, true))
            if (!oldest || candidate->used < oldest->used)
                oldest = candidate;
    return oldest;
}

void FrameBudget::enforce(FrameLevels& levels, Source& source, const Item* kept)
{
    std::size_t pictures = 0;
    for (const FrameLevels::Sized& sized : source.pictures)
        pictures += sized.item.image ? 1 : 0;
    // The count falls on each pass even where nothing could be dropped, so the loop ends. Four
    // pictures make two passes.
    for (; pictures > KeptPictures; --pictures)
        if (Item* oldest = oldestOf(source, kept, false))
            levels.drop(*oldest);
    const auto sourceBytes = [&] {
        uint64_t sum = 0;
        for (const Item& level : source.levels)
            sum += level.shareBytes();
        for (const FrameLevels::Sized& sized : source.pictures)
            sum += Item::floatBytes(sized.item.image);
        return sum;
    };
    // Over the frame's share, pictures go first, the one just made too (its caller has it): a level let go
    // would cost a decode when the size changes again.
    while (sourceBytes() > source.fullBytes + source.fullBytes / 2) {
        // The kept item is a candidate here only if it is a picture; a kept level stays, even if
        // the frame then remains over its share. With fullBytes at 100, a sum of 150 is still
        // allowed.
        Item* victim = oldestOf(source, kept, false);
        if (!victim)
            for (FrameLevels::Sized& sized : source.pictures)
                if (&sized.item == kept && sized.item.image)
                    victim = &sized.item;
        if (!victim)
            victim = oldestOf(source, kept, true);
        if (!victim)
            break;
        levels.drop(*victim);
    }
    levels.pruneEmptyPictures();
    enforceLimit(kept);
}

void FrameBudget::enforceLimit(const Item* kept)
{
    const Totals& budget = totals();
    while (budget.total > budget.limit) {
        FrameLevels* owner = nullptr;
        Item* oldest = nullptr;
        for (FrameLevels* levels : FrameLevels::registry().all)
            if (Item* candidate = oldestItem(*levels, kept))
                if (!oldest || candidate->used < oldest->used) {
                    oldest = candidate;
                    owner = levels;
                }
        // Only the kept item, if anything, still holds a picture, so the total may stay over the
        // limit.
        if (!oldest)
            break;
        owner->drop(*oldest);
        owner->pruneEmptyPictures();
    }
}

} // namespace NMedia
