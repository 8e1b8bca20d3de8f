/*
 * Supplies what the image media share: a channel made on request, the stored image information,
 * and image copies with pixels of their own. getChannel hands its slot and mutex to
 * keptImageChannel, which fills the slot through createImageChannel; a media with other slots can
 * keep channels the same way. The fields are replaced by atomic stores, and the mutex only guards
 * the making of the channel.
 */
#include "ImageModel/MImageMedia.h"

#include "Reflection/ClassDefinition.h"

#include <exception>

namespace NImage {

using namespace NReflection;
using NMedia::MImage;
using NMedia::MMediaChannel;

ZAVREK_DEFINE_CLASS(MImageMedia, "MMediaFile", MImageMedia_FIELDS,
                    type->getBitField()->setBit(TYPE_ISABSTRACT, true);)

MImageMedia::ChannelShared MImageMedia::getChannel(uint64_t) const
{
    return keptImageChannel(*this, getPrivateMImageMedia()->ImageChannel, m_channelLock);
}

MImageMedia::ChannelShared MImageMedia::keptImageChannel(const NMedia::MMedia& media,
                                                         NProcess::MAtomicSlot<MMediaChannel>& slot,
                                                         std::mutex& lock)
{
    if (auto channel = slot.load())
        return channel;
    std::lock_guard<std::mutex> guard(lock);
    // Another thread may have filled the slot between the first look and the lock; without this
    // second look two callers could hold different channels.
    if (auto channel = slot.load())
        return channel;
    auto self = std::const_pointer_cast<MObject>(media.shared_from_this());
    auto channel = createImageChannel(std::static_pointer_cast<NMedia::MMedia>(self));
    // Stored before setOwner, so that a request for the channel made from there would find it and
    // not wait on the mutex this thread holds.
    slot.store(channel);
    channel->setOwner(self);
    return channel;
}

MImageMedia::ChannelShared MImageMedia::createImageChannel(const NMedia::MMedia::Shared& media)
{
    auto channel = MMediaChannel::Create();
    channel->setMedia(media);
    channel->setIndexValue(0);
    channel->setFrameTypeValue("MImage");
    return channel;
}

void MImageMedia::keepImageInfo(const std::shared_ptr<NMedia::MImageInfo>& info)
{
    getPrivateMImageMedia()->ImageInfo.store(info);
    // A null info empties the field. The owner is set only once a shared pointer holds the media,
    // as shared_from_this needs one.
    if (info && isShared())
        info->setOwner(shared_from_this());
}

// An empty source gives an empty result with nothing logged; a std::exception thrown while copying
// is reported instead of reaching the caller.
MImage::Shared MImageMedia::copyOf(const MImage::Shared& source, NCore::MessageLog* log)
{
    if (!source)
        return nullptr;
    try {
        auto copy = MImage::CreateCopy(source);
        copy->setUnscaledWidth(source->getUnscaledWidth());
        copy->setUnscaledHeight(source->getUnscaledHeight());
        copy->setFilePath(source->getFilePath());
        copy->setColorSpace(source->getColorSpace());
        return copy;
    } catch (const std::exception& e) {
        NCore::reportError(log, std::string("the image cannot be copied: ") + e.what());
        return nullptr;
    }
}

} // namespace NImage
