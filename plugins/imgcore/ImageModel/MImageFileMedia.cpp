/*
 * Serves the frames, size and description of an image stored in a file. Requests are answered from
 * the kept image where it applies and otherwise from the file or its image information. open and
 * setFrame replace the kept image under the lock that close also takes, while the reading methods
 * load it without that lock. loadInfo refreshes the information and the description without
 * opening the medium.
 */
#include "ImageModel/MImageFileMedia.h"

#include "Core/File.h"
#include "ImageModel/NotificationPause.h"
#include "Reflection/AttributeKeys.h"
#include "Reflection/ClassDefinition.h"

namespace NImage {

using namespace NReflection;
using NMedia::MImage;
using NMedia::MImageInfo;

ZAVREK_DEFINE_CLASS(
    MImageFileMedia, "MImageMedia", ZAVREK_NO_FIELDS,
    type->setDecoration(Attribute::InfoLabel, MString::Create(std::string("Image")));
    type->setDecoration(Attribute::CustomOutputExtensions,
                        MString::Create(std::string(".jpg,.png,.tif,.ppm,.bmp")));
    type->setDecoration(Attribute::CustomInputExtensions,
                        MString::Create(std::string(".jpg,.jpeg,.jpe,.bmp,.jfif,.jif,.gif,.png,.tif,.tiff,."
                                                    "ppm,.cr2,.crw,.dcr,.mrw,.nef,.orf,.pix,.ptx,.raf")));
    type->setDecoration(Attribute::UIIcon, MString::Create(std::string(":/icons/image/image.png")));)

void MImageFileMedia::copyMembers(const MImageFileMedia& other)
{
    // Both media then refer to the same kept image. getFrame hands out copies and setFrame stores
    // a new object, so neither changes it for the other.
    m_keptImage.store(other.m_keptImage.load());
    m_fileFrames.store(other.m_fileFrames.load());
}

bool MImageFileMedia::initialize()
{
    MImageMedia::initialize();
    setIsOpen(false);
    return true;
}

// Tries the image information first, then the count remembered from an earlier reading, and reads
// the file only when both fail.
uint64_t MImageFileMedia::getFrameCount(uint64_t) const
{
    const auto info = getImageInfo();
    if (info && info->getFrames())
        return info->getFramesValue();
    // 0 stands for not counted yet, so a file that yields 0 frames is read again on the next call.
    if (const uint64_t known = m_fileFrames.load())
        return known;
    // The information of a project read from its file carries no frame count.
    const auto fresh = MImageInfo::Create(getAbsolutePath());
    if (!fresh)
        return 0;
    // Information that is present but lacks a frame count is not replaced; its count is remembered
    // in m_fileFrames alone.
    if (!info)
        const_cast<MImageFileMedia*>(this)->keepImageInfo(fresh);
    const uint64_t frames = fresh->getFramesValue();
    m_fileFrames.store(frames);
    return frames;
}

bool MImageFileMedia::hasFrame(uint64_t channel, uint64_t frame) const
{
    return frame < getFrameCount(channel);
}

MObject::Shared MImageFileMedia::getFrame(uint64_t channel, uint64_t frame, float) const
{
    // The kept image stands for frame 0, and for any frame number of a medium with a single frame.
    // In a file of 5 frames, frame 3 is still read from the file. The caller gets a copy and may
    // change it.
    if (const auto kept = m_keptImage.load())
        if (frame == 0 || getFrameCount(channel) <= 1)
            return copyOf(kept, nullptr);
    if (!getPath())
        return nullptr;
    auto image = MImage::Create();
    if (!image->load(getAbsolutePath(), frame))
        return nullptr;
    return image;
}

bool MImageFileMedia::getFrameInto(uint64_t channel, uint64_t frame, MImage& target, bool& into,
                                   MObject::Shared& other) const
{
    // Reading straight into the target needs the file as the source; with a kept image, or without
    // a path, the base class does the work.
    if (m_keptImage.load() || !getPath())
        return MImageMedia::getFrameInto(channel, frame, target, into, other);
    MImage::Shared read;
    const bool done = target.loadInto(getAbsolutePath(), frame, into, read);
    other = read;
    return done;
}

bool MImageFileMedia::getFrameSize(uint64_t channel, uint64_t frame, float scale, uint64_t& width,
                                   uint64_t& height) const
{
    // The scale is the caller's to apply, as getFrame leaves it.
    if (const auto kept = m_keptImage.load())
        if (frame == 0 || getFrameCount(channel) <= 1) {
            width = kept->getWidth();
            height = kept->getHeight();
            return width > 0 && height > 0;
        }
    const auto info = getImageInfo();
    if (!info)
        return MImageMedia::getFrameSize(channel, frame, scale, width, height);
    width = info->getWidthValue();
    height = info->getHeightValue();
    return width > 0 && height > 0;
}

MObject::Shared MImageFileMedia::getReducedFrame(uint64_t channel, uint64_t frame, unsigned reduction) const
{
    return getReducedFrameWatched(channel, frame, reduction, nullptr);
}

MObject::Shared MImageFileMedia::getReducedFrameWatched(uint64_t channel, uint64_t frame, unsigned reduction,
                                                        NMedia::RowWatch* watch) const
{
    // loadReduced takes no frame number, so later frames of a file with several go through
    // getFrame, as does a kept image. Callers must accept a full-size result: of 5 frames, frame 0
    // may come reduced but frame 2 does not.
    if (m_keptImage.load() || !getPath() || (frame != 0 && getFrameCount(channel) > 1))
        return getFrame(channel, frame, 1.0f);
    auto image = MImage::Create();
    if (!image->loadReduced(getAbsolutePath(), reduction, watch))
        return nullptr;
    return image;
}

bool MImageFileMedia::setFrame(uint64_t, uint64_t, const MObject::Shared& object)
{
    // The open type is changed by open, under the same lock.
    std::lock_guard<std::mutex> lock(m_openLock);
    if (getOpenType() != NMedia::Media_OpenWrite)
        return false;
    const auto type = object ? object->getType() : nullptr;
    if (type && type->is(MImage::Class())) {
        // A copy is kept, so that later changes to the caller's image do not reach the medium.
        if (auto copy = copyOf(MImage::Cast(object), nullptr)) {
            m_keptImage.store(copy);
            return true;
        }
    }
    // Null, an object of another type or a failed copy drops the kept image, after which frames
    // come from the file again.
    m_keptImage.store(nullptr);
    return false;
}

bool MImageFileMedia::open(NMedia::Media_OpenType type)
{
    std::lock_guard<std::mutex> lock(m_openLock);
    // A medium that is already open keeps its open type, whatever type is asked for now.
    if (getIsOpen())
        return true;
    setOpenType(type);
    if (!getPath()) {
        setIsOpen(false);
        return false;
    }
    auto image = MImage::Create();
    if (!image->load(getAbsolutePath(), 0)) {
        setIsOpen(false);
        return false;
    }
    // Stored before the medium is marked open, so that whoever sees it open finds the image.
    m_keptImage.store(image);
    setIsOpen(true);
    updateDescription(image);
    return true;
}

bool MImageFileMedia::close()
{
    std::lock_guard<std::mutex> lock(m_openLock);
    // The kept image is not dropped, so getFrame can go on serving it after closing.
    setIsOpen(false);
    return true;
}

bool MImageFileMedia::loadInfo(NCore::MessageLog* log)
{
    const auto info = MImageInfo::Create(getAbsolutePath(), log);
    // A failed reading stores null here, so old information does not outlive it. The remembered
    // count is cleared as well, or getFrameCount could answer from an earlier reading.
    setImageInfo(info);
    m_fileFrames.store(0);
    if (!info)
        return false;
    // Known from the header already, so that a media in the library is described before it is opened.
    describe(info->getWidthValue(), info->getHeightValue());
    return true;
}

void MImageFileMedia::updateDescription(const MImage::Shared& image)
{
    if (image)
        describe(image->getWidth(), image->getHeight());
}

// A picture of 1920 by 1080 in a file of 250000 bytes is described as "1920 x 1080, 244 K".
void MImageFileMedia::describe(uint64_t width, uint64_t height)
{
    const std::string text = std::to_string(static_cast<int32_t>(width)) + " x " +
                             std::to_string(static_cast<int32_t>(height)) + ", " +
                             sizeText(NCore::File::fileSize(getAbsolutePath()));
    NotificationPause pause(*this);
    setDescriptionValue(text);
}

// Decimal limits choose the unit, and the binary division drops the remainder: 5000000 bytes give
// "4 M".
std::string MImageFileMedia::sizeText(int64_t bytes)
{
    if (bytes < 1000)
        return std::to_string(bytes) + " bytes";
    if (bytes < 1000000)
        return std::to_string(bytes / 1024) + " K";
    if (bytes < 1000000000)
        return std::to_string(bytes / 1048576) + " M";
    return std::to_string(bytes / 1073741824) + " G";
}

} // namespace NImage
