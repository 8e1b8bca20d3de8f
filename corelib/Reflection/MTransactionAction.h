#pragma once

#include "Reflection/MCompound.h"
#include "Reflection/MIndex.h"
#include "Reflection/MString.h"

namespace NReflection {

#define MTransactionAction_FIELDS(F, C) F(C, OBJECT, Object, MObject)

// One recorded change of one container or scalar, complete enough to make it again (commit, redo) or
// to take it back (rollback, undo). Both run the target's ordinary operations, so ownership, checks and
// change notifications happen exactly as for the user's own change.
//
// The actions only refer to their target and values: they are filled through their private record,
// because the field setters would make the action the owner of an object that has none yet (a root).
class MTransactionAction : public MCompound
{
    ZAVREK_CLASS(MTransactionAction, MCompound, MTransactionAction_FIELDS)

public:
    bool initialize() override;
    virtual bool commit() { return false; }
    virtual bool rollback() { return false; }

    // The container or scalar interface of an object a change is recorded for, or null when it is missing
    // or of the other kind.
    static IContainer* containerOf(const MObject::Shared& object);
    static IScalar* scalarOf(const MObject::Shared& object);
};

#define MUpdateItemAction_FIELDS(F, C)                                                                       \
    F(C, SCALAR, Key, MString)                                                                               \
    F(C, OBJECT, OldValue, MObject)                                                                          \
    F(C, OBJECT, NewValue, MObject)

// A set of the item under a key: field name, collection or map key, or vector position as text.
class MUpdateItemAction : public MTransactionAction
{
    ZAVREK_CLASS(MUpdateItemAction, MTransactionAction, MUpdateItemAction_FIELDS)

public:
    static Shared Create(const MObject::Shared& object, const std::string& key,
                         const MObject::Shared& oldValue, const MObject::Shared& newValue);
    // With a key object that other records may share; it is never changed.
    static Shared Create(const MObject::Shared& object, const MString::Shared& key,
                         const MObject::Shared& oldValue, const MObject::Shared& newValue);
    bool commit() override;
    bool rollback() override;
};

#define MInsertItemAction_FIELDS(F, C)                                                                       \
    F(C, SCALAR, Index, MIndex)                                                                              \
    F(C, SCALAR, Key, MString)                                                                               \
    F(C, OBJECT, Value, MObject)

class MInsertItemAction : public MTransactionAction
{
    ZAVREK_CLASS(MInsertItemAction, MTransactionAction, MInsertItemAction_FIELDS)

public:
    static Shared Create(const MObject::Shared& object, uint64_t index, const std::string& key,
                         const MObject::Shared& value);
    bool commit() override;
    bool rollback() override;
};

#define MRemoveItemAction_FIELDS(F, C)                                                                       \
    F(C, SCALAR, Index, MIndex)                                                                              \
    F(C, SCALAR, Key, MString)                                                                               \
    F(C, OBJECT, OldValue, MObject)

// "Index" stays empty when the container did not know the key; undo then appends.
class MRemoveItemAction : public MTransactionAction
{
    ZAVREK_CLASS(MRemoveItemAction, MTransactionAction, MRemoveItemAction_FIELDS)

public:
    static Shared Create(const MObject::Shared& object, const MIndex::Shared& index, const std::string& key,
                         const MObject::Shared& oldValue);
    bool commit() override;
    bool rollback() override;
};

#define MSetScalarAction_FIELDS(F, C)                                                                        \
    F(C, SCALAR, OldValue, MString)                                                                          \
    F(C, SCALAR, NewValue, MString)

// A change of a scalar's text, replayed through its setString.
class MSetScalarAction : public MTransactionAction
{
    ZAVREK_CLASS(MSetScalarAction, MTransactionAction, MSetScalarAction_FIELDS)

public:
    static Shared Create(const MObject::Shared& object, const MString::Shared& oldValue,
                         const std::string& newValue);
    bool commit() override;
    bool rollback() override;
};

} // namespace NReflection
