#pragma once

#include "Core/MessageLog.h"
#include "Media/MImage.h"
#include "Media/MImageInfo.h"
#include "Media/MMediaChannel.h"
#include "Media/MMediaFile.h"
#include "Process/MAtomicSlot.h"

#include <mutex>

namespace NImage {

#define MImageMedia_FIELDS(F, C)                                                                             \
    F(C, ATOMIC_OBJECT, ImageChannel, NMedia::MMediaChannel)                                                 \
    F(C, ATOMIC_OBJECT, ImageInfo, NMedia::MImageInfo)

// The base of the image media of this plug-in, an image file or a folder of images: one channel of image
// frames and the image information of the file (of the first file, for a folder). The factory never
// makes one of this abstract type.
//
// Frames are read on the workers that render and make thumbnails while the user interface thread opens,
// closes and refreshes the media, so the two fields, and whatever a media keeps besides them, are read and
// replaced atomically. What a media fills in on its own when it is first asked (its channel, information
// it had to read again, a folder's file list) is a cache of what is on disk, not an edit of the project:
// it is stored without an undo record or a change notification, which could not be made safely from a
// worker.
class MImageMedia : public NMedia::MMediaFile
{
    ZAVREK_CLASS(MImageMedia, NMedia::MMediaFile, MImageMedia_FIELDS)
    ZAVREK_ATOMIC_FIELD_STORE

public:
    uint64_t getChannelCount() const override { return 1; }
    // The one channel, whatever the index; made on the first request.
    ChannelShared getChannel(uint64_t channel) const override;

    // A new image with its own pixels and the sizes, path and colour space of the source, so that what a
    // media or a canvas keeps is never changed by those it hands frames to. Empty, with the reason in the
    // log, when the memory cannot hold the copy.
    static NMedia::MImage::Shared copyOf(const NMedia::MImage::Shared& source, NCore::MessageLog* log);
    // The channel of image frames a media of the plug-in gives out as its channel 0.
    static ChannelShared createImageChannel(const NMedia::MMedia::Shared& media);
    // The channel kept in the slot, made there on the first request; two threads asking at once get the
    // same one. Made as a cache: like the channel of a media, it is not an edit to undo.
    static ChannelShared keptImageChannel(const NMedia::MMedia& media,
                                          NProcess::MAtomicSlot<NMedia::MMediaChannel>& slot,
                                          std::mutex& lock);

protected:
    // Stores what the media derived from disk, as a cache: owned by the media, neither recorded nor
    // announced.
    void keepImageInfo(const std::shared_ptr<NMedia::MImageInfo>& info);

private:
    mutable std::mutex m_channelLock;
};

} // namespace NImage
