#pragma once

#include "Reflection/MCompound.h"
#include "Reflection/MTypeCollection.h"

#include <vector>

namespace NModel {

#define MDocumentFactory_MEMBERS(F, C) F(C, OBJECT, DocumentTypes, NReflection::MTypeCollection)

// A process-wide registry of document types under text keys. It adds no rule of its own: the keys are
// whatever the caller passes, and a type is not checked to be a document type. The first call of
// Singleton is made on one thread before any other thread uses the factory.
class MDocumentFactory : public NReflection::MCompound
{
    ZAVREK_CLASS(MDocumentFactory, NReflection::MCompound, ZAVREK_NO_FIELDS,
                 MDocumentFactory_MEMBERS(ZAVREK_PRIVATE_MEMBER, MDocumentFactory))

public:
    MDocumentFactory_MEMBERS(ZAVREK_FIELD_DECL, MDocumentFactory)

        using TypeShared = std::shared_ptr<NReflection::MType>;

    static Shared& Singleton();

    bool initialize() override;

    bool setDocumentType(const NReflection::MString& key, const TypeShared& type);
    TypeShared getDocumentType(const NReflection::MString& key) const;
    bool hasDocumentType(const NReflection::MString& key) const;
    bool removeDocumentType(const NReflection::MString& key);
    std::vector<std::shared_ptr<NReflection::MString>> getDocumentTypeKeys() const;
    std::vector<TypeShared> getDocumentTypeValues() const;
    uint64_t getDocumentTypeCount() const;
    // The collection's item test: any type, filed or not.
    bool acceptsDocumentType(const TypeShared& type) const;
};

} // namespace NModel
