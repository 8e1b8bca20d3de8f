/*
 * Turns operation types into library entries and library entries into new operations. A descriptor
 * carries a type name rather than the type, and the name is asked for its registered type on each
 * request. Both createOperation and the filter in ofType start from that lookup, and a name
 * without a type gives no operation and no match. The filter also relies on isOfferedType, which
 * in turn needs the document type found by name.
 */
#include "Process/MOperationDescriptor.h"

#include "Process/MOperation.h"
#include "Process/MOperationGroup.h"
#include "Process/MOperationLibrary.h"
#include "Reflection/ClassDefinition.h"
#include "Reflection/MCollection.h"

namespace NProcess {

using namespace NReflection;

// OperationParameters is not in the field list, so its field is created here by hand with its
// private accessors.
ZAVREK_DEFINE_CLASS(
    MOperationDescriptor, "MEntity", MOperationDescriptor_FIELDS,
    type->getFieldDef("ModelLibrary")->setIsReferenceValue(true);
    type->getFieldDef("Model")->setIsReferenceValue(true);
    type->getFieldDef("OperationLibrary")->setIsReferenceValue(true);
    type->getFieldDef("OperationGroup")->setIsReferenceValue(true);
    MObjectFactory::Singleton()->createField(type, "OperationParameters", "MParameterDescriptorVector",
                                             &MOperationDescriptor::private_getOperationParameters,
                                             &MOperationDescriptor::private_setOperationParameters);)
ZAVREK_FIELD_DEF(MOperationDescriptor, OBJECT, OperationParameters, MObject)

ZAVREK_DEFINE_CONTAINER_CLASS(MOperationDescriptorVector)

MOperationDescriptor::Shared MOperationDescriptor::Create(const std::shared_ptr<MType>& operationType)
{
    auto descriptor = Create();
    // A null type still yields a descriptor, which is given no type name here.
    if (operationType)
        descriptor->setOperationType(MTypeName::Create(operationType));
    return descriptor;
}

std::shared_ptr<MType> MOperationDescriptor::getOperationTypeObject() const
{
    auto name = getOperationType();
    return name ? name->getTypeObject() : nullptr;
}

std::shared_ptr<MOperation> MOperationDescriptor::createOperation() const
{
    auto type = getOperationTypeObject();
    if (!type)
        return nullptr;
    // The cast gives null when the created object is not an operation, so callers must check the
    // result even for a registered type.
    return std::dynamic_pointer_cast<MOperation>(type->createObject());
}

std::shared_ptr<MType> MOperationDescriptor::getDocumentType()
{
    return MObjectFactory::Singleton()->findClass("MDocument");
}

bool MOperationDescriptor::isOfferedType(const std::shared_ptr<MType>& type)
{
    if (!type || type->isAbstract())
        return false;
    // While the lookup of "MDocument" gives null, no type is offered and ofType returns an empty
    // vector.
    auto document = getDocumentType();
    return document && type->getAssociateOfTypeRec(document);
}

MOperationDescriptorVector::Shared
MOperationDescriptorVector::ofType(const std::shared_ptr<MOperationDescriptorVector>& descriptors,
                                   const std::shared_ptr<MType>& type)
{
    auto result = Create();
    if (!descriptors || !type)
        return result;
    for (const auto& descriptor : descriptors->getItems()) {
        if (!descriptor)
            continue;
        auto operationType = descriptor->getOperationTypeObject();
        if (operationType && operationType->inherits(type) &&
            MOperationDescriptor::isOfferedType(operationType))
            result->addItem(descriptor);
    }
    return result;
}

} // namespace NProcess
