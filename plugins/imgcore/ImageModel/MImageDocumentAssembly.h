#pragma once

#include "ImageModel/MImageDocumentAssemblyPropertyVector.h"
#include "Media/MMediaDocumentAssembly.h"

namespace NImage {

// Kept and recorded like a field, but not registered: never written or shown.
#define MImageDocumentAssembly_MEMBERS(F, C)                                                                 \
    F(C, OBJECT, AssemblyProperties, MImageDocumentAssemblyPropertyVector)

// A track of image documents in a composition. As a model item of its own it carries the processing set-up
// of an image document: an image operation sequence, and a transform sequence that ends with the compose
// operation of the assembly's frames.
class MImageDocumentAssembly : public NMedia::MMediaDocumentAssembly
{
    ZAVREK_CLASS(MImageDocumentAssembly, NMedia::MMediaDocumentAssembly, ZAVREK_NO_FIELDS,
                 MImageDocumentAssembly_MEMBERS(ZAVREK_PRIVATE_MEMBER, MImageDocumentAssembly))

public:
    MImageDocumentAssembly_MEMBERS(ZAVREK_FIELD_DECL, MImageDocumentAssembly)

        bool initialize() override;
    // A copy makes only the operation lists its source does not give it.
    bool initializeAsCopyOf(const NReflection::MObject& source) override;
    // The one property tab: the operation sequence.
    std::shared_ptr<NReflection::MObjectVector> getProperties() override;
    std::shared_ptr<NReflection::MType> getDocumentType() override;
    // Only image documents, as "addDocument" takes them: the document list alone would take any document.
    bool acceptsDocument(const DocumentShared& document) override;
    std::shared_ptr<NReflection::MType> getDocumentFrameType() override;

private:
    // What initialize makes, for a new assembly (no source) or, but for the lists the copy takes from the
    // source, for a copy.
    bool initializeFields(const MImageDocumentAssembly* source);
};

} // namespace NImage
