#pragma once

#include "Core/PixelRect.h"
#include "Model/MModelLibraryItem.h"
#include "Process/MAtomicSlot.h"
#include "Reflection/MType.h"

#include <cstdint>

namespace NMedia {

class MImage;

class FrameLevels;
class MMediaChannel;
class RowWatch;

enum Media_OpenType { Media_OpenRead = 0, Media_OpenWrite = 1 };

// The base media object: anything that delivers frames (an image file, a folder of images, a composed
// document). It holds no channels and no frames itself: concrete media types override the virtual
// operations below, and the bodies here are what a type gets that does not. Documents, thumbnails and
// previews never ask a media object directly; they hold one of its channels.
//
// A media object is an entry of a project's media library, which it refers to weakly.
//
// The open state lives in plain members, neither reflected nor saved: a project reopened finds its media
// closed.
class MMedia : public NModel::MModelLibraryItem
{
    ZAVREK_CLASS(MMedia, NModel::MModelLibraryItem, ZAVREK_NO_FIELDS)

public:
    using ChannelShared = std::shared_ptr<MMediaChannel>;
    using TypeShared = std::shared_ptr<NReflection::MType>;

    bool initialize() override;
    // A change inside the media object (its name, its path) is told to its own observers, so that a view
    // of the object follows it; it goes on to the owner as before.
    bool handleChange(const NReflection::MObject::Shared& source,
                      const NReflection::MObject::Shared& container, const std::string& key,
                      const NReflection::MObject::Shared& item) override;

    bool getIsOpen() const { return m_isOpen; }
    void setIsOpen(bool open) { m_isOpen = open; }
    Media_OpenType getOpenType() const { return m_openType; }
    void setOpenType(Media_OpenType type) { m_openType = type; }

    // The type named by the FrameType of the channel; empty without such a channel.
    virtual TypeShared getFrameType(uint64_t channel) const;
    virtual uint64_t getChannelCount() const { return 0; }
    virtual ChannelShared getChannel(uint64_t) const { return nullptr; }
    virtual uint64_t getFrameCount(uint64_t) const { return 0; }
    virtual bool hasFrame(uint64_t, uint64_t) const { return false; }
    virtual NReflection::MObject::Shared getFrame(uint64_t, uint64_t, float) const { return nullptr; }
    // The part of the frame at the scale that the rectangle names (pixels of the frame at the scale), as a
    // new image lying there in the frame; the base cuts it from the frame getFrame gives, and answers that
    // frame itself when it is no image or the part is not within it.
    virtual NReflection::MObject::Shared getFramePart(uint64_t channel, uint64_t frame, float scale,
                                                      const NCore::PixelRect& part) const;
    // The frame at 1/reduction of its size (2, 4 or 8) where the decoder can leave the detail out (a JPEG
    // file), with its own size as the unscaled size; at its own size otherwise, as getFrame gives it.
    virtual NReflection::MObject::Shared getReducedFrame(uint64_t channel, uint64_t frame,
                                                         unsigned reduction) const;
    // The same, telling the watch of the rows as the reader stores them where it stores them from the top
    // (MImage::loadReduced); the base tells nothing.
    virtual NReflection::MObject::Shared getReducedFrameWatched(uint64_t channel, uint64_t frame,
                                                                unsigned reduction, RowWatch* watch) const;
    virtual bool setFrame(uint64_t, uint64_t, const NReflection::MObject::Shared&) { return false; }
    // The frame read into the target image's own buffer where the media reads its frames from files and the
    // frame fits (MImage::loadInto: `into` tells that the target's first three channels were handed to the
    // reader); otherwise the frame as getFrame gives it, in `other`. False when there is no frame or it
    // cannot be read: a failure with `into` true leaves what was read of the frame in the target.
    virtual bool getFrameInto(uint64_t channel, uint64_t frame, MImage& target, bool& into,
                              NReflection::MObject::Shared& other) const;
    // The width and height of the image getFrame gives; false when it gives none or one without pixels.
    // The base makes the frame to look; a media whose frames it makes itself answers without making one.
    virtual bool getFrameSize(uint64_t channel, uint64_t frame, float scale, uint64_t& width,
                              uint64_t& height) const;
    virtual bool open(Media_OpenType) { return false; }
    virtual bool close() { return false; }

    // The lowest-numbered channel whose frames are exactly of the type (a derived type does not match).
    ChannelShared getChannelOfType(const TypeShared& type) const;
    // Full-size frame of that channel.
    NReflection::MObject::Shared getFrameOfType(const TypeShared& type, uint64_t frame) const;

    // The decoded pictures of the frames kept at the sizes they were drawn at: made on first use, shared by
    // every thread that draws the media, and released with the media object (a copy starts without).
    FrameLevels& getFrameLevels() const;

protected:
    void copyMembers(const MMedia& other)
    {
        m_isOpen = other.m_isOpen;
        m_openType = other.m_openType;
    }

private:
    bool m_isOpen = false;
    Media_OpenType m_openType = Media_OpenRead;
    mutable NProcess::MAtomicSlot<FrameLevels> m_frameLevels;
};

} // namespace NMedia
