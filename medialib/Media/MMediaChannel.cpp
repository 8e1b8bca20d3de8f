/*
 * Answers frame requests for one channel by passing them on to its media object, with the
 * channel's Index value put in front as the channel number. Each method fetches the media pointer
 * once into a local, so the null test and the call use the same object. Without media the answers
 * are 0, false or null, but getFrameUUID still gives a text.
 */
#include "Media/MMediaChannel.h"

#include "Reflection/ClassDefinition.h"

namespace NMedia {

ZAVREK_DEFINE_CLASS(MMediaChannel, "MCompound", MMediaChannel_FIELDS,
                    type->getFieldDef("Media")->setIsReferenceValue(true);)

uint64_t MMediaChannel::getFrameCount() const
{
    const auto media = getMedia();
    return media ? media->getFrameCount(getIndexValue()) : 0;
}

bool MMediaChannel::hasFrame(uint64_t frame) const
{
    const auto media = getMedia();
    return media && media->hasFrame(getIndexValue(), frame);
}

NReflection::MObject::Shared MMediaChannel::getFrame(uint64_t frame, float scale) const
{
    const auto media = getMedia();
    return media ? media->getFrame(getIndexValue(), frame, scale) : nullptr;
}

NReflection::MObject::Shared MMediaChannel::getFramePart(uint64_t frame, float scale,
                                                         const NCore::PixelRect& part) const
{
    const auto media = getMedia();
    return media ? media->getFramePart(getIndexValue(), frame, scale, part) : nullptr;
}

bool MMediaChannel::setFrame(uint64_t frame, const NReflection::MObject::Shared& object)
{
    const auto media = getMedia();
    // Any open type other than Media_OpenWrite ends here, before the media sees the object.
    if (!media || media->getOpenType() != Media_OpenWrite)
        return false;
    return media->setFrame(getIndexValue(), frame, object);
}

bool MMediaChannel::getFrameSize(uint64_t frame, float scale, uint64_t& width, uint64_t& height) const
{
    const auto media = getMedia();
    // Cleared before the media is asked, so without media the caller gets 0 by 0 together with
    // false, not its old values.
    width = height = 0;
    return media && media->getFrameSize(getIndexValue(), frame, scale, width, height);
}

std::string MMediaChannel::getFrameUUID(uint64_t frame) const
{
    // For frame 15 of channel 2 the text ends in "2-15"; the media's UUID and a dash go in front
    // when there is one.
    const std::string frameText = MIndex::ToString(frame);
    const std::string indexText = MIndex::ToString(getIndexValue());
    const auto media = getMedia();
    if (media) {
        if (const auto uuid = media->getUUID())
            return uuid->toString() + "-" + indexText + "-" + frameText;
    }
    return indexText + "-" + frameText;
}

} // namespace NMedia
