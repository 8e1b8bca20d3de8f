#pragma once

#include "Model/MCompositionFrame.h"
#include "Model/MDocumentAssembly.h"

namespace NCommand {
class MCommandVector;
}

namespace NProcess {
class MOperationTask;
}

namespace NReflection {
class MObjectVector;
class MTypeVector;
} // namespace NReflection

namespace NModel {

using NCommand::MCommandVector;

#define MDocumentComposition_FIELDS(F, C)                                                                    \
    F(C, OBJECT, Assemblies, MDocumentAssemblyCollection)                                                    \
    F(C, OBJECT, CompositionCommands, MCommandVector)

// The model item that lines documents up for output: assemblies side by side, each a track of documents
// whose frames follow one another. A composition item is position i of every assembly, a composition
// frame global frame f of every assembly; the composition lasts as long as its longest assembly.
//
// Assemblies are keyed by numbers given in the order they are added, and every walk over them goes in
// key order. The composition keeps nothing else of its own besides the global index the user last chose,
// which is not stored in files.
class MDocumentComposition : public MModelItem
{
    ZAVREK_CLASS(MDocumentComposition, MModelItem, MDocumentComposition_FIELDS,
                 std::shared_ptr<MIndex> GlobalIndex;)

public:
    using AssemblyShared = MDocumentAssembly::Shared;
    using DocumentShared = MDocument::Shared;
    using TaskShared = std::shared_ptr<NProcess::MOperationTask>;

    // Gives the composition an empty assembly collection, an empty command list and an operation sequence
    // of its own.
    bool initialize() override;
    std::shared_ptr<NCommand::MCommandVector> getCommands() override;

    // A deep copy of the composition with its assemblies, documents and their operations, in which every
    // link inside the tree leads to the copy. Workers compose the copy while the user goes on editing the
    // original; it must be taken on the thread that edits the model.
    Shared createSnapshot();

    // Creates an assembly of the named type and files it under the next key, named after its type's
    // label and the key; empty when the name names no type that makes an object.
    AssemblyShared addAssembly(const std::string& typeName);
    AssemblyShared getAssembly(uint64_t key) const;
    AssemblyShared getAssembly(const MIndex& key) const { return getAssembly(key.getValue()); }
    bool hasAssembly(uint64_t key) const;
    bool setAssembly(uint64_t key, const AssemblyShared& assembly);
    bool setAssembly(const MIndex& key, const AssemblyShared& assembly)
    {
        return setAssembly(key.getValue(), assembly);
    }
    bool removeAssembly(uint64_t key);
    uint64_t getAssemblyCount() const;
    bool acceptsAssembly(const AssemblyShared& assembly) const;
    // In the order the assemblies were filed.
    std::vector<std::shared_ptr<MIndex>> getAssemblyKeys() const;
    std::vector<AssemblyShared> getAssemblyValues() const;
    AssemblyShared findFirstAssemblyAccepting(const DocumentShared& document) const;
    // Empty, not an empty vector, when no assembly accepts.
    std::shared_ptr<MDocumentAssemblyVector> findAssembliesAccepting(const DocumentShared& document) const;
    std::shared_ptr<MDocumentAssemblyVector>
    findAssembliesAccepting(const std::shared_ptr<MType>& type) const;

    // Position k holds the document at the item index of the assembly keyed k.
    std::shared_ptr<MDocumentVector> getDocuments(uint64_t itemIndex) const;
    // Entry k goes into the assembly keyed k, at the item index or at its end when it is shorter.
    bool insertDocuments(uint64_t itemIndex, const std::shared_ptr<MDocumentVector>& documents);
    bool removeCompositionItem(uint64_t itemIndex);
    bool removeCompositionItem(const MCompositionItem::Shared& item);
    // Removes the whole row the document stands in.
    bool removeDocument(const DocumentShared& document);
    // The target position applies to each assembly's list after the removal; an assembly shorter than
    // the target gets the document at its end.
    bool moveCompositionItem(uint64_t from, uint64_t to);
    MCompositionItem::Shared getCompositionItem(uint64_t itemIndex);
    MCompositionItem::Shared getCompositionItemFromDocument(const DocumentShared& document);
    uint64_t computeCompositionItemFrameCount(uint64_t itemIndex) const;
    uint64_t computeCompositionItemFrameCount(const DocumentShared& document) const;

    uint64_t computeCompositionFrameCount() const;
    // Only assemblies whose frame type is that very type object count.
    uint64_t computeCompositionFrameCount(const std::shared_ptr<MType>& type) const;
    // A new frame on every call. A frame built for processing on a worker passes false, so that it joins
    // no observer list of the model.
    MCompositionFrame::Shared getCompositionFrame(uint64_t globalIndex, bool observeItems = true);
    // The assemblies' document frames at the global index, of the type or derived from it (every frame
    // for an empty type).
    virtual std::shared_ptr<MDocumentFrameVector> getDocumentFrames(uint64_t globalIndex,
                                                                    const std::shared_ptr<MType>& type);
    // The type is looked up by name; an empty name, or one no type bears, selects every frame.
    std::shared_ptr<MDocumentFrameVector> getDocumentFrames(uint64_t globalIndex,
                                                            const std::string& typeName);
    std::shared_ptr<MDocumentFrameVector> getDocumentFrames(const std::string& typeName);
    // The assemblies' document frame types, each once.
    std::shared_ptr<NReflection::MTypeVector> getDocumentFrameTypes() const;

    // Runs the compose operations of the frames, first to last when the order flag is set, last to first
    // otherwise, all on one task; a task is made when none is given. The result is the task's output.
    MObject::Shared compose(const std::shared_ptr<MDocumentFrameVector>& frames,
                            const std::shared_ptr<MType>& type, bool order, TaskShared task);
    MObject::Shared compose(const MCompositionFrame::Shared& frame, const std::shared_ptr<MType>& type,
                            bool order, const TaskShared& task);
    MObject::Shared compose(uint64_t globalIndex, const std::shared_ptr<MType>& type, bool order,
                            const TaskShared& task);
    // One result per document frame type, in the order of the types; empty results are left out.
    std::shared_ptr<NReflection::MObjectVector> compose(const MCompositionFrame::Shared& frame, bool order,
                                                        const TaskShared& task);

    std::shared_ptr<MIndex> getGlobalIndex() const { return getPrivateMDocumentComposition()->GlobalIndex; }
    void setGlobalIndex(const std::shared_ptr<MIndex>& index)
    {
        getPrivateMDocumentComposition()->GlobalIndex = index;
    }
    uint64_t getGlobalIndexValue() const;
    void setGlobalIndexValue(uint64_t index);

protected:
    bool relaysChanges() const override { return true; }
    // Hands the frame's data to its document's compose operation on the task; empty when the frame is
    // not of the type or its document has no compose operation.
    MObject::Shared composeDocumentFrame(const MDocumentFrame::Shared& frame,
                                         const std::shared_ptr<MType>& type, const TaskShared& task);

private:
    // Calls the step for every assembly in key order.
    template <class Step> void forEachAssembly(Step step) const;
    uint64_t nextAssemblyKey() const;
};

using MDocumentCompositionVectorBase = NReflection::MVector<MDocumentComposition>;

class MDocumentCompositionVector : public MDocumentCompositionVectorBase
{
    ZAVREK_CLASS(MDocumentCompositionVector, MDocumentCompositionVectorBase, ZAVREK_NO_FIELDS)
};

using MDocumentCompositionCollectionBase = NReflection::MCollection<MIndex, MDocumentComposition>;

class MDocumentCompositionCollection : public MDocumentCompositionCollectionBase
{
    ZAVREK_CLASS(MDocumentCompositionCollection, MDocumentCompositionCollectionBase, ZAVREK_NO_FIELDS)
};

} // namespace NModel
