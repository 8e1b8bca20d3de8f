#pragma once

#include "Model/MDocumentFrame.h"

namespace NModel {

class MDocumentComposition;

#define MCompositionFrame_FIELDS(F, C)                                                                       \
    F(C, OBJECT, Composition, MDocumentComposition)                                                          \
    F(C, SCALAR, GlobalIndex, MIndex)                                                                        \
    F(C, OBJECT, Data, MObject)                                                                              \
    F(C, OBJECT, DocumentFrames, MDocumentFrameVector)

// One moment of a composition: for a global frame index, the document frame of every assembly that
// reaches it, in ascending order of the assemblies' keys. Preview, export and printing compose it.
//
// A frame made for a viewer observes the operation stacks and compose operations of the documents and
// assemblies it shows, and passes every change there on to its own observers. A frame made for processing
// on a worker observes nothing: the observer lists it would join are walked by the thread that edits the
// model.
class MCompositionFrame : public NReflection::MCompound
{
    ZAVREK_CLASS(MCompositionFrame, NReflection::MCompound, MCompositionFrame_FIELDS,
                 bool ObservesItems = false;
                 // What a snapshot frame keeps alive of its copies besides its composition.
                 std::vector<std::shared_ptr<NReflection::MContainer>> SnapshotCopies;)

public:
    using CompositionShared = std::shared_ptr<MDocumentComposition>;
    using FrameShared = MDocumentFrame::Shared;

    static Shared Create(const CompositionShared& composition, uint64_t globalIndex,
                         bool observeItems = true);

    // A frame for composing on another thread, taken on the thread that edits the model: it shows copies
    // of this frame's documents, with their operations, in copies of their assemblies and composition that
    // hold nothing else (MModelSnapshot), and observes nothing. The work is that of this frame's documents,
    // whatever the size of the project.
    Shared createSnapshot() const;

    // The composition's document frames at this frame's global index; empty without a composition or
    // an index.
    std::shared_ptr<MDocumentFrameVector> createDocumentFrames() const;
    FrameShared getDocumentFrame(uint64_t position) const;
    // The frame of the document's assembly, wherever it stands in the list.
    FrameShared getDocumentFrame(const MDocument::Shared& document) const;
    // Compare the document frame's own type, not its document's.
    FrameShared getFirstDocumentFrame(const std::shared_ptr<MType>& type) const;
    FrameShared getLastDocumentFrame(const std::shared_ptr<MType>& type) const;
    // The frames of the type or a type derived from it, in order; every frame for an empty type.
    std::shared_ptr<MDocumentFrameVector> getDocumentFrames(const std::shared_ptr<MType>& type) const;
    // The operations of every document frame (of the type), frame after frame; the same objects.
    std::shared_ptr<MOperationSequence> getOperationSequence() const;
    std::shared_ptr<MOperationSequence> getOperationSequence(const std::shared_ptr<MType>& type) const;
    uint64_t computeOperationCount() const;
    // Moves the frame to another global index: the entries become those of the assemblies that reach it,
    // in the order of their keys, as a frame made at that index has them. An entry whose assembly shows
    // the same document there is kept and moved; an assembly that reaches the index anew, or with another
    // document, gives a new entry. The result is false when an assembly that had an entry does not reach
    // the index (its entry goes). The index moves in any case.
    bool updateGlobalIndex(uint64_t globalIndex);
    // Moves the frame so that the document shows its local frame.
    bool updateLocalIndex(uint64_t localIndex, const MDocument::Shared& document);

    bool getObservesItems() const { return getPrivateMCompositionFrame()->ObservesItems; }

    bool handleChange(const MObject::Shared& source, const MObject::Shared& container, const std::string& key,
                      const MObject::Shared& item) override;
    bool handleInsert(const MObject::Shared& source, const MObject::Shared& container, uint64_t position,
                      const std::string& key, const MObject::Shared& item) override;
    bool handleRemove(const MObject::Shared& source, const MObject::Shared& container, const std::string& key,
                      const MObject::Shared& item) override;

private:
    void observeItemsOf(const FrameShared& frame);
    static std::shared_ptr<MOperationSequence>
    collectOperations(const std::shared_ptr<MDocumentFrameVector>& frames);
};

#define MCompositionItem_FIELDS(F, C)                                                                        \
    F(C, OBJECT, Composition, MDocumentComposition)                                                          \
    F(C, SCALAR, CompositionItemIndex, MIndex)                                                               \
    F(C, OBJECT, Documents, MDocumentVector)

// One row of a composition: at position k, the document at the item index of the assembly keyed k
// (empty where that assembly is shorter).
class MCompositionItem : public NReflection::MCompound
{
    ZAVREK_CLASS(MCompositionItem, NReflection::MCompound, MCompositionItem_FIELDS)

public:
    static Shared Create(const std::shared_ptr<MDocumentComposition>& composition, uint64_t itemIndex);
};

} // namespace NModel
