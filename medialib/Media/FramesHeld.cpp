/*
 * Keeps, behind one mutex, a list of records matched by levels object, channel and frame, each
 * with a picture, its samples or both. The public calls only name the member they want: part and
 * hold take the lock, then search with find or found, which take none themselves. A request's
 * version and scale play no part in the match.
 */
#include "Media/FramesHeld.h"

#include "Media/CompactFrame.h"
#include "Process/MOperationContext.h"

#include <algorithm>

namespace NMedia {

// Defined here, so that the type's identity lives in the media library and a cast in a plug-in finds it.
FramesHeld::~FramesHeld() = default;

FramesHeld::Shared FramesHeld::of(const std::shared_ptr<NProcess::MOperationContext>& context)
{
    // A context whose run hold is of another type gives null through the cast, just as a missing
    // context does.
    return context ? std::dynamic_pointer_cast<FramesHeld>(context->getRunHold()) : nullptr;
}

const FramesHeld::Held* FramesHeld::find(const FrameLevels& levels, const FrameLevels::Request& request) const
{
    const auto held = std::find_if(m_held.begin(), m_held.end(),
                                   [&](const Held& record) { return record.isOf(levels, request); });
    return held != m_held.end() ? &*held : nullptr;
}

FramesHeld::Held& FramesHeld::found(const FrameLevels& levels, const FrameLevels::Request& request)
{
    if (const Held* held = find(levels, request))
        return const_cast<Held&>(*held);
    // Growing the vector can move every record, so a reference returned from here must not be used
    // once the lock is released.
    m_held.push_back({&levels, request.channel, request.frame, nullptr, nullptr});
    return m_held.back();
}

template <typename Part>
Part FramesHeld::part(const FrameLevels& levels, const FrameLevels::Request& request,
                      Part Held::*member) const
{
    // The shared pointer is copied out under the lock, so what the caller gets stays alive without
    // it.
    const std::lock_guard<std::mutex> lock(m_lock);
    const Held* held = find(levels, request);
    return held ? held->*member : nullptr;
}

template <typename Part>
void FramesHeld::hold(const FrameLevels& levels, const FrameLevels::Request& request, Part Held::*member,
                      const Part& value)
{
    // Checked before found, which would otherwise leave an empty record behind.
    if (!value)
        return;
    const std::lock_guard<std::mutex> lock(m_lock);
    Held& held = found(levels, request);
    // The first value stays. When two bands read the same frame at once, the later one's picture
    // is not stored, and every later lookup gives the first.
    if (!(held.*member))
        held.*member = value;
}

MImage::Shared FramesHeld::whole(const FrameLevels& levels, const FrameLevels::Request& request) const
{
    return part(levels, request, &Held::image);
}

void FramesHeld::holdWhole(const FrameLevels& levels, const FrameLevels::Request& request,
                           const MImage::Shared& image)
{
    hold(levels, request, &Held::image, image);
}

std::shared_ptr<const CompactFrame> FramesHeld::samples(const FrameLevels& levels,
                                                        const FrameLevels::Request& request) const
{
    return part(levels, request, &Held::samples);
}

void FramesHeld::holdSamples(const FrameLevels& levels, const FrameLevels::Request& request,
                             const std::shared_ptr<const CompactFrame>& samples)
{
    hold(levels, request, &Held::samples, samples);
}

} // namespace NMedia
