/*
 * Gives a track of image documents the processing set-up of a single image document, using the
 * static helpers of MImageDocument for the compose operation and the transforms. Initialization
 * makes the lists that a copy does not take from its source, while the vector of properties stays
 * empty until getProperties is first called. The type queries and acceptsDocument tie the track to
 * image documents and their frames.
 */
#include "ImageModel/MImageDocumentAssembly.h"

#include "ImageModel/MImageDocument.h"
#include "ImageModel/MImageDocumentFrame.h"
#include "ImageModel/MImageOperationSequence.h"
#include "Model/OComposeDocumentFrame.h"
#include "Reflection/AttributeKeys.h"
#include "Reflection/ClassDefinition.h"
#include "Reflection/MStringList.h"

namespace NImage {

using namespace NReflection;

// The field uses the accessors of NModel::MDocumentAssembly; the accepted type, label and
// description are what is set for images here.
ZAVREK_DEFINE_CLASS(
    MImageDocumentAssembly, "MMediaDocumentAssembly", ZAVREK_NO_FIELDS,
    MObjectFactory::Singleton()->createField(type, "Documents", "MDocumentVector",
                                             &NModel::MDocumentAssembly::private_getDocuments,
                                             &NModel::MDocumentAssembly::private_setDocuments);
    type->setFieldProperty("Documents", Attribute::ConstraintAccepts,
                           MStringList::CreateFromString("MImageDocument"));
    type->setFieldProperty("Documents", Attribute::InfoLabel, MString::Create(std::string("Image Assembly")));
    type->setFieldProperty("Documents", Attribute::InfoDescription,
                           MString::Create(std::string("Image Assembly")));)

MImageDocumentAssembly_MEMBERS(ZAVREK_FIELD_DEF, MImageDocumentAssembly)

    bool MImageDocumentAssembly::initialize()
{
    return initializeFields(nullptr);
}

bool MImageDocumentAssembly::initializeAsCopyOf(const MObject& source)
{
    // The downcast is unchecked: the source must be an MImageDocumentAssembly.
    return initializeFields(&static_cast<const MImageDocumentAssembly&>(source));
}

bool MImageDocumentAssembly::initializeFields(const MImageDocumentAssembly* source)
{
    MMediaDocumentAssembly::initialize();
    const bool makesSequence =
        makesField(source, "OperationSequence", &MImageDocumentAssembly::getOperationSequence);
    const bool makesCompose =
        makesField(source, "ComposeOperation", &MImageDocumentAssembly::getComposeOperation);
    const bool makesTransforms =
        makesField(source, "TransformOperations", &MImageDocumentAssembly::getTransformOperations);
    // The properties are no field: no copy takes them.
    setAssemblyProperties(MImageDocumentAssemblyPropertyVector::Create());
    // A copy that has all three lists needs neither a new sequence nor a compose operation.
    if (!makesSequence && !makesCompose && !makesTransforms)
        return true;
    // The transforms end with the compose operation, on the assembly's sequence.
    auto sequence = MImageOperationSequence::Create();
    sequence->setModelItem(This());
    if (makesSequence)
        setOperationSequence(sequence);
    // Made even if only the transforms need it, as it becomes their last entry. When the field is
    // made too, both refer to the same object.
    auto compose = MImageDocument::createComposeOperation(sequence);
    if (makesCompose)
        setComposeOperation(compose);
    if (makesTransforms) {
        auto transforms = MImageDocument::createTransformOperations(This());
        // While the compose type is not registered, the list holds the transforms alone.
        if (compose)
            transforms->addOperation(compose);
        setTransformOperations(transforms);
    }
    return true;
}

std::shared_ptr<MObjectVector> MImageDocumentAssembly::getProperties()
{
    auto properties = getAssemblyProperties();
    // Filled once, on the first request; later calls return the same vector.
    if (properties && properties->getItemCount() == 0)
        properties->addItem(getOperationSequence());
    return properties;
}

std::shared_ptr<MType> MImageDocumentAssembly::getDocumentType()
{
    return MImageDocument::Class();
}

bool MImageDocumentAssembly::acceptsDocument(const DocumentShared& document)
{
    // A null document is refused before its type is read, and the base's own conditions apply on
    // top of the type test.
    return document && acceptsDocumentType(document->getType()) &&
           MMediaDocumentAssembly::acceptsDocument(document);
}

std::shared_ptr<MType> MImageDocumentAssembly::getDocumentFrameType()
{
    return MImageDocumentFrame::Class();
}

} // namespace NImage
