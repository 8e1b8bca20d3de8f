#pragma once

#include "Core/MessageLog.h"
#include "Media/MImage.h"
#include "Media/MMedia.h"
#include "Media/MMediaChannel.h"
#include "Process/MAtomicSlot.h"
#include "Reflection/MSize.h"

#include <cstdint>
#include <mutex>
#include <string>

namespace NImage {

using NReflection::MSize;

#define MImageCanvas_FIELDS(F, C)                                                                            \
    F(C, ATOMIC_OBJECT, ImageChannel, NMedia::MMediaChannel)                                                 \
    F(C, ATOMIC_OBJECT, Image, NMedia::MImage)                                                               \
    F(C, ATOMIC, Width, MSize)                                                                               \
    F(C, ATOMIC, Height, MSize)                                                                              \
    F(C, ATOMIC, Depth, MSize)                                                                               \
    F(C, ATOMIC, Spectrum, MSize)                                                                            \
    F(C, ATOMIC, CanvasFrameCount, MSize)

// The pixel surface of an image document: the size of the picture being composed and its number of frames,
// as a media object with one channel of image frames. Every frame it hands out is a new buffer of its own,
// the caller's to change: blank (all zero) at the frame's size times the scale, or a copy of the fixed
// image stored in it while it was open for writing. The fixed image is never saved with the project.
//
// A frame's size is the canvas size, but for the canvas of a document made from a folder of pictures: as
// long as it keeps the size of the folder's first picture, each of its frames has the size of the picture
// it shows, so that a folder of portraits and landscapes of any size is composed as those photographs.
//
// The workers that compose frames read the canvas while the user interface thread may replace its fields,
// so every field is read and replaced atomically.
class MImageCanvas : public NMedia::MMedia
{
    ZAVREK_CLASS(MImageCanvas, NMedia::MMedia, MImageCanvas_FIELDS)
    ZAVREK_ATOMIC_FIELD_STORE

public:
    using MMedia::Create;
    // A canvas of these sizes; its frame count stays unset.
    static Shared Create(uint32_t width, uint32_t height, uint32_t depth, uint32_t spectrum);

    uint64_t getChannelCount() const override { return 1; }
    ChannelShared getChannel(uint64_t channel) const override;
    uint64_t getFrameCount(uint64_t channel) const override;
    bool hasFrame(uint64_t channel, uint64_t frame) const override;
    // An image that belongs to the caller: a copy of the fixed image, else a zero-filled buffer of the
    // canvas size times the scale. A buffer that would exceed the pixel limit or the memory gives an image
    // without buffer, and the reason goes to messages().
    NReflection::MObject::Shared getFrame(uint64_t channel, uint64_t frame, float scale) const override;
    // The size getFrame gives its frame, without making one.
    bool getFrameSize(uint64_t channel, uint64_t frame, float scale, uint64_t& width,
                      uint64_t& height) const override;
    // Keeps a copy of the image as the fixed image while the canvas is open for writing; anything else
    // drops the fixed image.
    bool setFrame(uint64_t channel, uint64_t frame, const NReflection::MObject::Shared& object) override;
    // A canvas cannot be opened: its open type is set from outside.
    bool open(NMedia::Media_OpenType) override { return false; }
    bool close() override { return true; }

    std::shared_ptr<NReflection::MType> getImageType() const;

    // Why frames came out without a buffer. Workers add to it, so this is a copy taken under the lock.
    NCore::MessageLog messages() const;

private:
    void report(const std::string& text) const;
    // The sides of the frame at scale 1.
    void frameSides(uint64_t frame, uint64_t& width, uint64_t& height) const;
    // The sides of a blank frame of those sides at the scale (0 for an empty canvas); false, with the
    // reason, for one past the pixel limit or a buffer's sides.
    bool blankSides(uint64_t width, uint64_t height, float scale, int& w, int& h, unsigned& depth,
                    unsigned& spectrum, std::string& why) const;

    mutable std::mutex m_channelLock;
    mutable std::mutex m_logLock;
    mutable NCore::MessageLog m_log;
};

} // namespace NImage
