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
    MMediaDocumentAssembly::initialize();
    auto sequence = MImageOperationSequence::Create();
    sequence->setModelItem(This());
    setOperationSequence(sequence);
    setAssemblyProperties(MImageDocumentAssemblyPropertyVector::Create());

    auto compose = MImageDocument::createComposeOperation(sequence);
    setComposeOperation(compose);
    auto transforms = MImageDocument::createTransformOperations(This());
    // The compose operation runs last, on the assembly's own sequence, which it keeps as its sequence.
    if (compose)
        transforms->addOperation(compose);
    setTransformOperations(transforms);
    return true;
}

bool MImageDocumentAssembly::initializeAsCopyOf(const MObject& source)
{
    MMediaDocumentAssembly::initialize();
    const auto& from = static_cast<const MImageDocumentAssembly&>(source);
    const bool takesSequence = copyTakesField(source, "OperationSequence", from.getOperationSequence());
    const bool takesCompose = copyTakesField(source, "ComposeOperation", from.getComposeOperation());
    const bool takesTransforms = copyTakesField(source, "TransformOperations", from.getTransformOperations());
    // The properties are no field: no copy takes them.
    setAssemblyProperties(MImageDocumentAssemblyPropertyVector::Create());
    if (takesSequence && takesCompose && takesTransforms)
        return true;
    // As initialize makes them: the transforms end with the compose operation, on the assembly's sequence.
    auto sequence = MImageOperationSequence::Create();
    sequence->setModelItem(This());
    if (!takesSequence)
        setOperationSequence(sequence);
    auto compose = MImageDocument::createComposeOperation(sequence);
    if (!takesCompose)
        setComposeOperation(compose);
    if (!takesTransforms) {
        auto transforms = MImageDocument::createTransformOperations(This());
        if (compose)
            transforms->addOperation(compose);
        setTransformOperations(transforms);
    }
    return true;
}

std::shared_ptr<MObjectVector> MImageDocumentAssembly::getProperties()
{
    auto properties = getAssemblyProperties();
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
    return document && acceptsDocumentType(document->getType()) &&
           MMediaDocumentAssembly::acceptsDocument(document);
}

std::shared_ptr<MType> MImageDocumentAssembly::getDocumentFrameType()
{
    return MImageDocumentFrame::Class();
}

} // namespace NImage
