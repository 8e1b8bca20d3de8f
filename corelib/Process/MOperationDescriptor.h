#pragma once

#include "Reflection/MEntity.h"
#include "Reflection/MType.h"
#include "Reflection/MVector.h"

namespace NProcess {

class MOperation;
class MOperationGroup;
class MOperationLibrary;

using NReflection::MEntity;
using NReflection::MTypeName;

// "ModelLibrary" and "Model" are the links every model library item carries; the model layer lies above
// this one, so they are declared here with the entity base of libraries and models.
#define MOperationDescriptor_FIELDS(F, C)                                                                    \
    F(C, WEAK, ModelLibrary, MEntity)                                                                        \
    F(C, WEAK, Model, MEntity)                                                                               \
    F(C, OBJECT, OperationType, MTypeName)                                                                   \
    F(C, WEAK, OperationLibrary, MOperationLibrary)                                                          \
    F(C, WEAK, OperationGroup, MOperationGroup)

// The library entry of one operation type: what the library views show as one item (its name,
// description and group) and what the add-operation commands turn into an operation. It names the type;
// it holds no operation. Library and group are referred to weakly.
class MOperationDescriptor : public NReflection::MEntity
{
    ZAVREK_CLASS(MOperationDescriptor, NReflection::MEntity, MOperationDescriptor_FIELDS,
                 ZAVREK_PRIVATE_MEMBER(MOperationDescriptor, OBJECT, OperationParameters, MObject))

public:
    // Declared for descriptions of the operation's parameters, of a type that does not exist; it stays
    // empty.
    ZAVREK_FIELD_DECL(MOperationDescriptor, OBJECT, OperationParameters, MObject)

    static Shared Create(const std::shared_ptr<NReflection::MType>& operationType);

    // The registered type "OperationType" names, or null.
    std::shared_ptr<NReflection::MType> getOperationTypeObject() const;
    // A new operation of the type with its default parameters, in no sequence and without owner; null
    // when no such type is registered or it makes no operation.
    std::shared_ptr<MOperation> createOperation() const;

    // Whether the libraries offer the type: a concrete type that declares, itself or through an ancestor,
    // the kind of document it works on.
    static bool isOfferedType(const std::shared_ptr<NReflection::MType>& type);
    // The base type of all documents, looked up by name: the model layer registers it.
    static std::shared_ptr<NReflection::MType> getDocumentType();
};

using MOperationDescriptorVectorBase = NReflection::MVector<MOperationDescriptor>;

class MOperationDescriptorVector : public MOperationDescriptorVectorBase
{
    ZAVREK_CLASS(MOperationDescriptorVector, MOperationDescriptorVectorBase, ZAVREK_NO_FIELDS)

public:
    // A new vector of the descriptors of the given vector whose operation types are offered and derive
    // from the type (strictly: descriptors of the type itself are left out); the descriptors are shared.
    static Shared ofType(const std::shared_ptr<MOperationDescriptorVector>& descriptors,
                         const std::shared_ptr<NReflection::MType>& type);
};

} // namespace NProcess
