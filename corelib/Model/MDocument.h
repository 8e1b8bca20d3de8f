#pragma once

#include "Core/PixelRect.h"
#include "Model/MModelItem.h"
#include "Reflection/MCollection.h"
#include "Reflection/MIndex.h"
#include "Reflection/MVector.h"

namespace NModel {

class MDocumentAssembly;
class MDocumentFrame;
class MDocumentVector;

using NReflection::MIndex;

#define MDocument_FIELDS(F, C)                                                                               \
    F(C, WEAK, DocumentAssembly, MDocumentAssembly)                                                          \
    F(C, SCALAR, CurrentFrame, MIndex)                                                                       \
    F(C, SCALAR, Begin, MIndex)                                                                              \
    F(C, SCALAR, End, MIndex)                                                                                \
    F(C, OBJECT, DocumentItems, MDocumentVector)

// One document of a project: a model item that sits in an assembly and yields a run of frames, numbered
// from 0. Document types fill in the frame interface; this base has no frames. Changes anywhere below a
// document reach its own observers, with the document as the source, and then its owner.
class MDocument : public MModelItem
{
    ZAVREK_CLASS(MDocument, MModelItem, MDocument_FIELDS)

public:
    // Gives the document an identity of its own unless it has one, and an empty item list.
    bool initialize() override;

    // True when the type is this document's own type or derives from it.
    bool acceptsDocumentType(const std::shared_ptr<MType>& type) const;
    // The assembly's trail, " | " and the document's name; the name alone outside an assembly.
    std::string getTrail() const override;

    virtual uint64_t getFrameCount() const { return 0; }
    virtual bool hasFrame(uint64_t) const { return false; }
    // The frame's content at the scale, as a new object the composition may change in place. Workers
    // of a composition run ask for several frames of one document at once.
    virtual MObject::Shared getFrameData(uint64_t, float) { return nullptr; }
    // For a run that composes a part of a frame: the frame's pixels at the scale, true for a document whose
    // data has pixels; the base has none, and its frames are composed whole.
    virtual bool getFrameDataRect(uint64_t frame, float scale, NCore::PixelRect& rect);
    // The part of the frame's content at the scale that the rectangle names (frame pixels, within the
    // frame's), lying there in its frame, as a new object; the base answers the whole content.
    virtual MObject::Shared getFrameDataPart(uint64_t frame, float scale, const NCore::PixelRect& part);
    // What of the content, which lies somewhere in its frame, the rectangle names: a new object when it is
    // less, the content itself when it is all of it; empty when the content cannot be cut (the base).
    virtual MObject::Shared cropFrameData(const MObject::Shared& data, const NCore::PixelRect& part);
    virtual bool setFrameData(uint64_t, const MObject::Shared&) { return false; }
    virtual std::shared_ptr<MType> getFrameDataType();
    // A new frame object of this document at the local index; the index is not checked against the
    // frame count.
    virtual std::shared_ptr<MDocumentFrame> getFrame(uint64_t index);

protected:
    bool relaysChanges() const override { return true; }
};

using MDocumentVectorBase = NReflection::MVector<MDocument>;

// Documents by position. An assembly's list holds no empty entries; other holders may leave some.
class MDocumentVector : public MDocumentVectorBase
{
    ZAVREK_CLASS(MDocumentVector, MDocumentVectorBase, ZAVREK_NO_FIELDS)
};

using MDocumentCollectionBase = NReflection::MCollection<MIndex, MDocument>;

class MDocumentCollection : public MDocumentCollectionBase
{
    ZAVREK_CLASS(MDocumentCollection, MDocumentCollectionBase, ZAVREK_NO_FIELDS)
};

} // namespace NModel
