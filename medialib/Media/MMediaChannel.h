#pragma once

#include "Media/MMedia.h"
#include "Reflection/MCompound.h"
#include "Reflection/MIndex.h"
#include "Reflection/MType.h"

#include <string>

namespace NMedia {

using NReflection::MIndex;
using NReflection::MTypeName;

#define MMediaChannel_FIELDS(F, C)                                                                           \
    F(C, SCALAR, Index, MIndex)                                                                              \
    F(C, SCALAR, FrameType, MTypeName)                                                                       \
    F(C, WEAK, Media, MMedia)

// One stream of frames of one kind inside a media object. The channel forwards every request to its media
// object with its own channel number; it refers to the media weakly, so a channel whose media object is
// gone answers as a channel without media.
class MMediaChannel : public NReflection::MCompound
{
    ZAVREK_CLASS(MMediaChannel, NReflection::MCompound, MMediaChannel_FIELDS)

public:
    virtual uint64_t getFrameCount() const;
    virtual bool hasFrame(uint64_t frame) const;
    virtual NReflection::MObject::Shared getFrame(uint64_t frame, float scale) const;
    // The part of the frame that the rectangle names (MMedia::getFramePart); empty without media.
    NReflection::MObject::Shared getFramePart(uint64_t frame, float scale,
                                              const NCore::PixelRect& part) const;
    // The size of the image getFrame gives (MMedia::getFrameSize); false without media.
    bool getFrameSize(uint64_t frame, float scale, uint64_t& width, uint64_t& height) const;
    // Reaches the media object only while it is opened for writing.
    virtual bool setFrame(uint64_t frame, const NReflection::MObject::Shared& object);
    // The text under which a frame and what is derived from it (thumbnails) are cached.
    virtual std::string getFrameUUID(uint64_t frame) const;
};

} // namespace NMedia
