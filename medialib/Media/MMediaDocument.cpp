/*
 * Serves a document's frames out of one media channel: the frame methods fetch the channel, hand
 * the request on, and turn a missing channel into 0, false or null. Cropping is the exception, as
 * it works on data the caller already holds and never asks the channel. The frame type is read
 * from the channel's type name, so no frame has to be loaded to learn it.
 */
#include "Media/MMediaDocument.h"

#include "Media/MImage.h"
#include "Reflection/AttributeKeys.h"
#include "Reflection/ClassDefinition.h"

namespace NMedia {

using namespace NReflection;

ZAVREK_DEFINE_CLASS(MMediaDocument, "MDocument", MMediaDocument_FIELDS,
                    type->setDecoration(Attribute::UIThumbnailWidget,
                                        MString::Create(std::string("WMediaDocumentThumbnail")));)

uint64_t MMediaDocument::getFrameCount() const
{
    const auto channel = getChannel();
    return channel ? channel->getFrameCount() : 0;
}

bool MMediaDocument::hasFrame(uint64_t frame) const
{
    const auto channel = getChannel();
    return channel && channel->hasFrame(frame);
}

MObject::Shared MMediaDocument::getFrameData(uint64_t frame, float scale)
{
    const auto channel = getChannel();
    return channel ? channel->getFrame(frame, scale) : nullptr;
}

bool MMediaDocument::getFrameDataRect(uint64_t frame, float scale, NCore::PixelRect& rect)
{
    const auto channel = getChannel();
    uint64_t width = 0;
    uint64_t height = 0;
    // The bounds are checked before the casts, so the casts cannot overflow. A frame of 1920 by
    // 1080 gives 0, 0, 1920, 1080; a width of 0 or of 2147483648 gives false, and rect then keeps
    // the caller's values.
    if (!channel || !channel->getFrameSize(frame, scale, width, height) || width == 0 || height == 0 ||
        width > uint64_t(INT32_MAX) || height > uint64_t(INT32_MAX))
        return false;
    rect = NCore::PixelRect{0, 0, static_cast<int64_t>(width), static_cast<int64_t>(height)};
    return true;
}

MObject::Shared MMediaDocument::getFrameDataPart(uint64_t frame, float scale, const NCore::PixelRect& part)
{
    const auto channel = getChannel();
    return channel ? channel->getFramePart(frame, scale, part) : nullptr;
}

MObject::Shared MMediaDocument::cropFrameData(const MObject::Shared& data, const NCore::PixelRect& part)
{
    // Data that is no image gives null. An image that already covers exactly this part is returned
    // itself, not as a copy, so the caller may hold the same object twice.
    const auto image = MImage::Cast(data);
    // Asked for only where it is cut: a part that owes its clearing still does.
    if (image && part == image->getFramePlace())
        return image->hasBuffer() ? image : nullptr;
    if (!image || !image->getImage())
        return nullptr;
    return MImage::CreateFramePart(image, part);
}

bool MMediaDocument::setFrameData(uint64_t frame, const MObject::Shared& data)
{
    const auto channel = getChannel();
    return channel && channel->setFrame(frame, data);
}

std::shared_ptr<MType> MMediaDocument::getFrameDataType()
{
    const auto channel = getChannel();
    if (!channel)
        return nullptr;
    const auto name = channel->getFrameType();
    return name ? name->getTypeObject() : nullptr;
}

MMedia::Shared MMediaDocument::getMedia() const
{
    const auto channel = getChannel();
    return channel ? channel->getMedia() : nullptr;
}

// This version ignores both arguments. The factory calls it after setting the channel and the flag
// and discards the result, so false does not keep the document out of the factory's list.
bool MMediaDocument::initializeFromMedia(const MMediaChannel::Shared&, bool)
{
    return false;
}

} // namespace NMedia
