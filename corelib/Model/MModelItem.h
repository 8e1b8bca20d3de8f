#pragma once

#include "Process/MAtomicSlot.h"
#include "Process/MOperationSequence.h"
#include "Reflection/MEntity.h"

namespace NProcess {
class MOperationPreset;
class OComposeDocumentFrame;
} // namespace NProcess

namespace NReflection {
class MObjectVector;
}

namespace NModel {

class MModel;

// Field types are named unqualified in the field lists: the name is the registered type name.
using NProcess::MOperation;
using NProcess::MOperationSequence;
using NProcess::OComposeDocumentFrame;
using NReflection::MObject;
using NReflection::MType;

#define MModelItem_FIELDS(F, C)                                                                              \
    F(C, WEAK, Model, MModel)                                                                                \
    F(C, OBJECT, OperationSequence, MOperationSequence)                                                      \
    F(C, OBJECT, TransformOperations, MOperationSequence)                                                    \
    F(C, OBJECT, ComposeOperation, OComposeDocumentFrame)

// The base of every editable item of a project: documents, assemblies, groups and compositions. An item
// owns the stack of operations the user builds on it, an optional stack of transform operations that run
// before them, and the operation that composes its frames; it refers back to its project weakly.
//
// Nothing here opens a transaction: changes are recorded in the one the calling command has opened.
class MModelItem : public NReflection::MEntity
{
    ZAVREK_CLASS(MModelItem, NReflection::MEntity, MModelItem_FIELDS,
                 NProcess::MAtomicValue<uint64_t> ChangeCount;)

public:
    using OperationShared = std::shared_ptr<MOperation>;

    // Gives the item an empty operation sequence that refers back to it.
    bool initialize() override;

    // Appends the operation at the end of the operation sequence, binding it and its sub-operations to
    // the item. It does not ask whether the sequence accepts the operation: callers ask first.
    bool addOperation(const OperationShared& operation);
    bool acceptsOperation(const OperationShared& operation) const;
    bool acceptsOperationType(const std::shared_ptr<MType>& type) const;

    // The item's name; documents put their assembly's trail before it.
    virtual std::string getTrail() const;
    virtual MObject::Shared getContent() { return nullptr; }
    // The operations directly in the operation sequence and in the transform operations; sub-operations
    // are not counted.
    virtual uint64_t computeOperationCount() const;

    // Appends independent copies of the preset's operations that the operation sequence accepts; the
    // preset is never changed. False only without a preset.
    bool addOperationPreset(const std::shared_ptr<NProcess::MOperationPreset>& preset);
    // The same for every preset of the vector, in order; false only without a vector.
    bool addOperationPresets(const std::shared_ptr<NReflection::MObjectVector>& presets);

    // How many changes of the item and of what lies below it were announced since it was made; a copy
    // starts from the count of its original. Any thread may read it: what is derived from the item's
    // content (a thumbnail) is told apart by it.
    uint64_t getChangeCount() const { return getPrivateMModelItem()->ChangeCount.load(); }

    bool handleChange(const MObject::Shared& source, const MObject::Shared& container, const std::string& key,
                      const MObject::Shared& item) override;
    bool handleInsert(const MObject::Shared& source, const MObject::Shared& container, uint64_t position,
                      const std::string& key, const MObject::Shared& item) override;
    bool handleRemove(const MObject::Shared& source, const MObject::Shared& container, const std::string& key,
                      const MObject::Shared& item) override;

protected:
    // Items whose observers must hear of changes anywhere below them (documents, assemblies,
    // compositions) answer true: each change is then passed to their observers, with the item as the
    // source, before it travels on to the owner.
    virtual bool relaysChanges() const { return false; }

private:
    void countChange()
    {
        auto& count = getPrivateMModelItem()->ChangeCount;
        count.store(count.load() + 1);
    }
};

} // namespace NModel
