#pragma once

#include "ImageModel/MImageCanvas.h"
#include "ImageModel/MImageDocumentPropertyVector.h"
#include "Media/MMediaDocument.h"
#include "Process/MAtomicSlot.h"

#include <mutex>

namespace NModel {
class MModelItem;
}

namespace NImage {

class MImageDirMedia;

#define MImageDocument_FIELDS(F, C) F(C, ATOMIC_OBJECT, Canvas, MImageCanvas)
// Kept and recorded like a field, but not registered: never written or shown.
#define MImageDocument_MEMBERS(F, C) F(C, OBJECT, DocumentProperties, MImageDocumentPropertyVector)

// The document of one picture being edited. Its canvas fixes the picture's size and frame count and is
// the channel its frames come from; its operation sequence holds the effects and the object layers (an
// imported file or folder is such a layer); its transform sequence holds one operation of each canvas
// transform type; its compose operation renders a frame. Those operation types belong to other plug-ins
// and are created by name: a type that is not registered is simply not there.
class MImageDocument : public NMedia::MMediaDocument
{
    ZAVREK_CLASS(MImageDocument, NMedia::MMediaDocument, MImageDocument_FIELDS,
                 MImageDocument_MEMBERS(ZAVREK_PRIVATE_MEMBER, MImageDocument))
    ZAVREK_ATOMIC_FIELD_STORE

public:
    MImageDocument_MEMBERS(ZAVREK_FIELD_DECL, MImageDocument)

        bool initialize() override;
    // A copy makes only the operation lists its source does not give it (the list of transforms holds one
    // operation of every kind).
    bool initializeAsCopyOf(const NReflection::MObject& source) override;
    // Gives a document without canvas the canvas of the medium's size and, when asked, the object layer
    // that shows the medium. A document that has a canvas is left as it is.
    bool initializeFromMedia(const NMedia::MMediaChannel::Shared& channel, bool createMediaObject) override;
    // Gives the document a new blank canvas of one frame; false for a side of 0.
    bool initializeCanvas(uint32_t width, uint32_t height);

    // The most frames of a medium shown by an image layer, at least 1.
    uint64_t getFrameCount() const override;
    std::shared_ptr<NModel::MDocumentFrame> getFrame(uint64_t index) override;
    // The property tabs: the transform sequence, then the operation sequence.
    std::shared_ptr<NReflection::MObjectVector> getProperties() override;
    NReflection::MObject::Shared getContent() override { return shared_from_this(); }

    // The image processing set-up that documents and image assemblies share: the compose operation that
    // runs the given sequence (none while its type is not registered), and a transform sequence holding a
    // new operation of every direct subtype of "MImageTransform".
    static std::shared_ptr<NProcess::OComposeDocumentFrame>
    createComposeOperation(const std::shared_ptr<NProcess::MOperationSequence>& sequence);
    static std::shared_ptr<NProcess::MOperationSequence>
    createTransformOperations(const std::shared_ptr<NModel::MModelItem>& item);

    // The object type of the layer that shows such a medium, and the name of its path parameter; none for
    // a medium of another kind.
    static std::shared_ptr<NReflection::MType> findLayerType(const NMedia::MMedia::Shared& media,
                                                             std::string* pathParameter = nullptr);
    // Whether the sequence holds an image layer showing the medium.
    bool hasLayerFor(const NMedia::MMedia::Shared& media) const;
    // The folder shown by the first image layer that shows one, whose pictures give the frames of a
    // canvas made from it their sizes; none for a document of single pictures. Workers ask too.
    std::shared_ptr<MImageDirMedia> getFolderMedia() const;

    // An object layer that joins the sequence is told of the document it is now in (a change of its
    // "Size" in a context of the document's frame), so that what it derives from the canvas, such as the
    // ranges its editors offer, follows the canvas. On the thread that edits the document.
    bool handleInsert(const MObject::Shared& source, const MObject::Shared& container, uint64_t position,
                      const std::string& key, const MObject::Shared& item) override;

private:
    // What initialize makes, for a new document (no source) or, but for the lists the copy takes from the
    // source, for a copy.
    bool initializeFields(const MImageDocument* source);
    void introduceObject(const NReflection::MObject::Shared& item);
    void addMediaLayer(const NMedia::MMedia::Shared& media, double width, double height);

    std::mutex m_initializeLock;
};

} // namespace NImage
