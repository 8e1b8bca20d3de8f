#pragma once

#include "Model/MDocument.h"

namespace NModel {

#define MDocumentFrame_FIELDS(F, C) F(C, WEAK, Document, MDocument)

// One frame of one document: the document, held weakly, and the frame's local index in it, in the
// entity's Index. It is the unit composition works on. A frame never keeps its document alive; once the
// document is gone the frame answers nothing.
class MDocumentFrame : public NReflection::MEntity
{
    ZAVREK_CLASS(MDocumentFrame, NReflection::MEntity, MDocumentFrame_FIELDS)

public:
    // A frame of the document whose own changes reach neither an owner nor observers; without a
    // document, a plain frame.
    static Shared Create(const MDocument::Shared& document);

    virtual std::shared_ptr<MType> getDataType();
    // The document's data of this frame at the scale; what a scale means is the document type's.
    virtual MObject::Shared getData(float scale);
    // Hands the data to the document for this frame; an empty object releases the frame's data.
    virtual bool setData(const MObject::Shared& data);
    // A new sequence of the operations that apply to this frame, in the order they run: the document's
    // transforms, its own operations and its assembly's operations (the same objects, not copies). A
    // stack the document or the assembly lacks is skipped.
    std::shared_ptr<MOperationSequence> getOperationSequence() const;
};

using MDocumentFrameVectorBase = NReflection::MVector<MDocumentFrame>;

class MDocumentFrameVector : public MDocumentFrameVectorBase
{
    ZAVREK_CLASS(MDocumentFrameVector, MDocumentFrameVectorBase, ZAVREK_NO_FIELDS)
};

using MDocumentFrameCollectionBase = NReflection::MCollection<MIndex, MDocumentFrame>;

class MDocumentFrameCollection : public MDocumentFrameCollectionBase
{
    ZAVREK_CLASS(MDocumentFrameCollection, MDocumentFrameCollectionBase, ZAVREK_NO_FIELDS)
};

} // namespace NModel
