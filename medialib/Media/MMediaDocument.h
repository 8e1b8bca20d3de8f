#pragma once

#include "Media/MMediaChannel.h"
#include "Model/MDocument.h"
#include "Reflection/MBoolean.h"
#include "Reflection/MFloat.h"

namespace NMedia {

using NReflection::MBoolean;
using NReflection::MFloat;

#define MMediaDocument_FIELDS(F, C)                                                                          \
    F(C, OBJECT, InputMedia, MMedia)                                                                         \
    F(C, OBJECT, Channel, MMediaChannel)                                                                     \
    F(C, SCALAR, Scale, MFloat)                                                                              \
    F(C, SCALAR, CreateMediaObject, MBoolean)

// The document whose content is one channel of a media object: every frame question goes to the channel,
// which asks its media object. A document without a channel has no frames.
class MMediaDocument : public NModel::MDocument
{
    ZAVREK_CLASS(MMediaDocument, NModel::MDocument, MMediaDocument_FIELDS)

public:
    uint64_t getFrameCount() const override;
    bool hasFrame(uint64_t frame) const override;
    NReflection::MObject::Shared getFrameData(uint64_t frame, float scale) override;
    // Frames of images have pixels: the channel's frame size; a part is the media's (MMedia::getFramePart),
    // and an image is cut to a part of it by copying that part's pixels.
    bool getFrameDataRect(uint64_t frame, float scale, NCore::PixelRect& rect) override;
    NReflection::MObject::Shared getFrameDataPart(uint64_t frame, float scale,
                                                  const NCore::PixelRect& part) override;
    NReflection::MObject::Shared cropFrameData(const NReflection::MObject::Shared& data,
                                               const NCore::PixelRect& part) override;
    bool setFrameData(uint64_t frame, const NReflection::MObject::Shared& data) override;
    // The type the channel's FrameType names; empty without a channel or a registered name.
    std::shared_ptr<NReflection::MType> getFrameDataType() override;

    // The media object of the channel.
    virtual MMedia::Shared getMedia() const;
    // Lets a document set itself up from the channel it was made for; nothing to do here.
    virtual bool initializeFromMedia(const MMediaChannel::Shared& channel, bool createMediaObject);
};

} // namespace NMedia
