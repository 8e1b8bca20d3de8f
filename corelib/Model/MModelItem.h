#pragma once

#include "Process/MOperationSequence.h"
#include "Reflection/MEntity.h"

namespace NProcess {
class OComposeDocumentFrame;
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
    ZAVREK_CLASS(MModelItem, NReflection::MEntity, MModelItem_FIELDS)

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
};

} // namespace NModel
