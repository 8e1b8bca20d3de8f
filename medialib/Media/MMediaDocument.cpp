#include "Media/MMediaDocument.h"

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

bool MMediaDocument::initializeFromMedia(const MMediaChannel::Shared&, bool)
{
    return false;
}

} // namespace NMedia
