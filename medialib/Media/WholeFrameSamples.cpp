#include "Media/WholeFrameSamples.h"

#include "Media/CompactFrame.h"
#include "Media/FrameBudget.h"
#include "Media/FrameLevels_p.h"

namespace NMedia {

WholeFrameSamples::Outcome WholeFrameSamples::expand(FrameLevels& levels, std::unique_lock<std::mutex>& lock,
                                                     const Request& request)
{
    FrameLevels::Source* source = levels.findSource(request.channel, request.frame);
    const uint64_t generation = source->generation;
    const std::shared_ptr<const CompactFrame> packed = source->levels[0].packed;
    if (const auto inUse = source->levels[0].floatsInUse.lock()) {
        levels.store(*source, source->levels[0], inUse);
        return Outcome::Again;
    }
    source->levels[0].making = true;
    const MImage::Shared made = FrameLevels::registry().madeUnlocked(lock, [&] { return packed->expand(); });
    source = levels.sourceStill(request, generation);
    if (!source)
        return Outcome::Again;
    Item& whole = source->levels[0];
    whole.making = false;
    if (!made)
        return Outcome::Failed;
    // Let go of meanwhile, the samples were dropped to keep within memory: the floats are not kept either.
    if (whole.packed == packed && !whole.image)
        levels.store(*source, whole, made);
    return Outcome::Again;
}

void WholeFrameSamples::compact(FrameLevels& levels, std::unique_lock<std::mutex>& lock,
                                const Request& request)
{
    FrameLevels::Source* source = levels.findSource(request.channel, request.frame);
    if (!source || source->levels.empty())
        return;
    Item& whole = source->levels[0];
    // The floats go once a smaller picture is given. Made again from the samples, they stay while the frame
    // at its own size is asked for between the smaller pictures (a canvas at Original Size beside the
    // thumbnails of its edits), and go at the first smaller picture after it was not.
    const uint64_t previous = source->smallerServed;
    source->smallerServed = FrameLevels::registry().clock;
    if (!whole.image || whole.making || whole.packing)
        return;
    const bool unused = whole.used <= previous;
    if (whole.packed) {
        if (unused)
            dropFloats(levels, whole);
        return;
    }
    pack(levels, lock, request);
}

void WholeFrameSamples::pack(FrameLevels& levels, std::unique_lock<std::mutex>& lock, const Request& request)
{
    FrameLevels::Source* source = levels.findSource(request.channel, request.frame);
    if (!source || source->levels.empty())
        return;
    Item& whole = source->levels[0];
    if (!whole.image || whole.packed || whole.making || whole.packing || whole.packTried)
        return;
    // Read by another caller too (a thumbnail made beside the canvas's first picture), the floats stay
    // whole until it lets go of them (letGoOfPassing) or the next smaller picture is given: packed now,
    // the frame's samples would lie beside all of its floats.
    const MImage::Shared& from = whole.image;
    if (from.use_count() != 1)
        return;
    whole.packing = true;
    whole.packTried = true;
    const uint64_t generation = source->generation;
    // Read by nobody else, the floats give their pages back as they are packed, so that the frame is
    // never in memory twice; meanwhile the level is being made, and whoever needs it waits.
    const MImage::Shared floats = std::move(whole.image);
    FrameBudget::remove(levels, Item::floatBytes(floats));
    whole.making = true;
    lock.unlock();
    const auto packed = CompactFrame::packGivingBack(*floats);
    lock.lock();
    FrameLevels::registry().changed.notify_all();
    source = levels.sourceStill(request, generation);
    if (!source || source->levels.empty())
        return;
    Item& still = source->levels[0];
    still.packing = false;
    still.making = false;
    if (!packed)
        levels.store(*source, still, floats);
    else
        storePacked(levels, still, packed);
}

void WholeFrameSamples::dropFloats(FrameLevels& levels, Item& item)
{
    if (!item.image || !item.packed)
        return;
    FrameBudget::remove(levels, Item::floatBytes(item.image));
    item.floatsInUse = item.image;
    item.image.reset();
}

void WholeFrameSamples::storePacked(FrameLevels& levels, Item& item,
                                    const std::shared_ptr<const CompactFrame>& packed)
{
    item.packed = packed;
    FrameBudget::add(levels, packed->bytes());
}

} // namespace NMedia
