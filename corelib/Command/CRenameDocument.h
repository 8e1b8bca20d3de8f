#pragma once

#include "Command/CEditCommands.h"
#include "Reflection/MIndex.h"

namespace NModel {

class MDocument;

// Field types are named unqualified in the field lists: the name is the registered type name.
using NReflection::MIndex;
class MDocumentAssembly;
class MDocumentComposition;

// Renames a document, and with it every document at the same position in the other assemblies of its
// composition, in one undo step.
class CRenameDocument : public CRenameCommand
{
    ZAVREK_CLASS(CRenameDocument, CRenameCommand, ZAVREK_NO_FIELDS)

protected:
    bool doInitialize(const TaskShared& task) override;
    bool doIsActive(const TaskShared& task) override;
    bool doValidate(const TaskShared& task) override;
    bool doExecute(const TaskShared& task) override;
};

class CRenameAssembly : public CRenameCommand
{
    ZAVREK_CLASS(CRenameAssembly, CRenameCommand, ZAVREK_NO_FIELDS)

protected:
    bool doInitialize(const TaskShared& task) override;
    bool doIsActive(const TaskShared& task) override;
    bool doValidate(const TaskShared& task) override;
    bool doExecute(const TaskShared& task) override;
};

// Removes, for every selected document of the target's assembly, the whole composition item that holds
// it, in one undo step. Selected documents of other assemblies are left alone.
class CRemoveDocument : public CRemoveCommand
{
    ZAVREK_CLASS(CRemoveDocument, CRemoveCommand, ZAVREK_NO_FIELDS)

protected:
    bool doIsActive(const TaskShared& task) override;
    bool doValidate(const TaskShared& task) override;
    bool doExecute(const TaskShared& task) override;
};

#define CMoveCompositionItem_FIELDS(F, C)                                                                    \
    F(C, SCALAR, FromIndex, MIndex)                                                                          \
    F(C, SCALAR, ToIndex, MIndex)

// Moves a composition item from one position to another; the composition view runs it when a column is
// moved, with both positions set by field name.
class CMoveCompositionItem : public NCommand::MModelCommand
{
    ZAVREK_CLASS(CMoveCompositionItem, NCommand::MModelCommand, CMoveCompositionItem_FIELDS)

protected:
    bool doIsActive(const TaskShared& task) override;
    bool doValidate(const TaskShared& task) override;
    bool doExecute(const TaskShared& task) override;
};

} // namespace NModel
