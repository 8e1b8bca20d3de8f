/*
 * Gives the fallback behaviour of a media object, built on the virtual getChannel and getFrame.
 * Requests for a part, a reduced frame, a frame read into a target or a frame's size all end in
 * getFrame, so a type that overrides only that still answers them, at the cost of making the whole
 * frame. Apart from these, changes are passed to observers and one store of frame levels is made
 * on demand.
 */
#include "Media/MMedia.h"

#include "Media/FrameLevels.h"
#include "Media/MImage.h"
#include "Media/MMediaChannel.h"
#include "Reflection/ClassDefinition.h"

namespace NMedia {

ZAVREK_DEFINE_CLASS(MMedia, "MModelLibraryItem", ZAVREK_NO_FIELDS)

bool MMedia::initialize()
{
    MModelLibraryItem::initialize();
    // An object that already has an identifier keeps it.
    if (!getUUID())
        setUUID(NReflection::MUUID::Create());
    // A new object starts closed from its construction; a copy keeps the open state of its source.
    return true;
}

bool MMedia::handleChange(const NReflection::MObject::Shared&, const NReflection::MObject::Shared& container,
                          const std::string& key, const NReflection::MObject::Shared& item)
{
    notifyChangeObservers(shared_from_this(), container, key, item);
    return false;
}

MMedia::TypeShared MMedia::getFrameType(uint64_t channel) const
{
    const ChannelShared found = getChannel(channel);
    if (!found)
        return nullptr;
    const auto name = found->getFrameType();
    return name ? name->getTypeObject() : nullptr;
}

MMedia::ChannelShared MMedia::getChannelOfType(const TypeShared& type) const
{
    const uint64_t count = getChannelCount();
    for (uint64_t index = 0; index < count; ++index) {
        const ChannelShared candidate = getChannel(index);
        if (!candidate)
            continue;
        const auto name = candidate->getFrameType();
        // A null type matches no channel, not even one whose own type name resolves to nothing.
        if (name && type && name->getTypeObject() == type)
            return candidate;
    }
    return nullptr;
}

NReflection::MObject::Shared MMedia::getFramePart(uint64_t channel, uint64_t frame, float scale,
                                                  const NCore::PixelRect& part) const
{
    auto whole = getFrame(channel, frame, scale);
    const auto image = MImage::Cast(whole);
    // Asking for exactly the place the frame covers returns the frame itself, not a new image, so
    // the result may be shared with other holders.
    if (!image || !image->getImage() || !image->getFramePlace().contains(part) ||
        part == image->getFramePlace())
        return whole;
    return MImage::CreateFramePart(image, part);
}

NReflection::MObject::Shared MMedia::getReducedFrame(uint64_t channel, uint64_t frame, unsigned) const
{
    // The reduction is ignored: a frame 4000 wide asked for at 4 comes back 4000 wide.
    return getFrame(channel, frame, 1.0f);
}

NReflection::MObject::Shared MMedia::getReducedFrameWatched(uint64_t channel, uint64_t frame,
                                                            unsigned reduction, RowWatch*) const
{
    // The watch is dropped, so a caller must not wait for rows to be reported; the virtual call
    // still reaches a derived type's reduced reading.
    return getReducedFrame(channel, frame, reduction);
}

bool MMedia::getFrameInto(uint64_t channel, uint64_t frame, MImage&, bool& into,
                          NReflection::MObject::Shared& other) const
{
    // The target stays untouched here, and the caller has to take the frame from other.
    into = false;
    other = getFrame(channel, frame, 1.0f);
    return other != nullptr;
}

bool MMedia::getFrameSize(uint64_t channel, uint64_t frame, float scale, uint64_t& width,
                          uint64_t& height) const
{
    const auto image = MImage::Cast(getFrame(channel, frame, scale));
    // Both sizes are written even on failure, as 0.
    width = image && image->getImage() ? image->getWidth() : 0;
    height = image && image->getImage() ? image->getHeight() : 0;
    return width > 0 && height > 0;
}

FrameLevels& MMedia::getFrameLevels() const
{
    std::shared_ptr<FrameLevels> levels = m_frameLevels.load();
    if (!levels) {
        auto made = std::make_shared<FrameLevels>();
        // Two threads may make one at once: the first stored is the one both use.
        levels = m_frameLevels.compareExchange(levels, made) ? made : levels;
    }
    // The reference outlives the local pointer because the slot holds the object too; it must not
    // be kept longer than the media object.
    return *levels;
}

NReflection::MObject::Shared MMedia::getFrameOfType(const TypeShared& type, uint64_t frame) const
{
    const ChannelShared found = getChannelOfType(type);
    return found ? found->getFrame(frame, 1.0f) : nullptr;
}

} // namespace NMedia
