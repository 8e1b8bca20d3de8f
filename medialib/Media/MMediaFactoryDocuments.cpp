/*
 * Turns the channels of a media object into documents, each made from the document type that the
 * registry associates with the channel's frame type. A channel that fails at one step (no frame
 * type, no associated type, no object) is skipped without a message and the loop goes on. The path
 * version first has the factory open the file and then takes the same way.
 */
#include "Media/MMediaDocumentVector.h"
#include "Media/MMediaFactory.h"
#include "Reflection/ClassDefinition.h"

namespace NModel {

ZAVREK_DEFINE_CLASS_WITH(MMediaDocumentVector, "MContainer", &NReflection::MContainer::Class,
                         &MMediaDocumentVector::private_create, ZAVREK_NO_FIELDS)

} // namespace NModel

namespace NMedia {

using namespace NReflection;

std::shared_ptr<NModel::MMediaDocumentVector>
MMediaFactory::createDocumentsFromMedia(const MMedia::Shared& media, bool createMediaObject)
{
    auto documents = NModel::MMediaDocumentVector::Create();
    if (!media)
        return documents;
    const uint64_t count = media->getChannelCount();
    for (uint64_t index = 0; index < count; ++index) {
        const auto channel = media->getChannel(index);
        // Skipped channels leave no gap: if channel 1 of three has no document type, documents 0
        // and 1 belong to channels 0 and 2. Take the channel from the document, not from its
        // position.
        if (!channel)
            continue;
        const auto frameTypeName = channel->getFrameType();
        const auto frameType = frameTypeName ? frameTypeName->getTypeObject() : nullptr;
        if (!frameType)
            continue;
        const auto documentType = frameType->getAssociateOfTypeRec(MMediaDocument::Class());
        if (!documentType)
            continue;
        auto document = MMediaDocument::Cast(documentType->createObject());
        if (!document)
            continue;
        // Channel and flag are set before initializeFromMedia, so an override finds them in place.
        // The name comes after it and replaces one set there.
        document->setChannel(channel);
        document->setCreateMediaObjectValue(createMediaObject);
        (void)document->initializeFromMedia(channel, createMediaObject);
        document->setNameValue(StoredMediaPath::stem(media->getNameValue()));
        documents->addItem(document);
        // Has to follow addItem, so that the vector is not left as the document's owner.
        document->unsetOwner(documents);
    }
    return documents;
}

std::shared_ptr<NModel::MMediaDocumentVector>
MMediaFactory::createDocumentsFromMediaFile(const std::string& path, bool createMediaObject)
{
    // An empty TypeShared means choice by extension; a bare nullptr would fit the overload taking
    // a type name just as well and not compile.
    const auto file = createInputMediaFileObject(path, TypeShared());
    return file ? createDocumentsFromMedia(file, createMediaObject) : NModel::MMediaDocumentVector::Create();
}

} // namespace NMedia
