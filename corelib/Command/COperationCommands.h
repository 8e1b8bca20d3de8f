#pragma once

#include "Command/CEditCommands.h"
#include "Command/CGenericCommands.h"
#include "Command/MModelCommand.h"
#include "Process/MDirectoryParameter.h"
#include "Process/MFileParameter.h"
#include "Process/MOperation.h"
#include "Reflection/MIndex.h"

namespace NProcess {

// Field types are named unqualified in the field lists: the name is the registered type name.
using NReflection::MIndex;
using NReflection::MObject;

class MOperationSequence;

#define CCreateOperation_FIELDS(F, C)                                                                        \
    F(C, OBJECT, TargetItem, MObject)                                                                        \
    F(C, WEAK, FileParameter, MFileParameter)                                                                \
    F(C, WEAK, DirParameter, MDirectoryParameter)                                                            \
    F(C, OBJECT, CreatedOperation, MOperation)

// Adds an operation made from an operation library entry (the target descriptor) to "TargetItem", a model
// item or an operation. The operation is made when the command is initialised and waits in the command
// until it runs; a file or folder parameter of it asks for its path at once, and names the operation
// after the chosen file.
class CCreateOperation : public NCommand::MModelCommand
{
    ZAVREK_CLASS(CCreateOperation, NCommand::MModelCommand, CCreateOperation_FIELDS)

public:
    // The command never owns the item it adds to.
    bool isWeakItem(const std::string& key) override;
    using NCommand::MModelCommand::isWeakItem;

protected:
    bool doInitialize(const TaskShared& task) override;
    bool doIsActive(const TaskShared& task) override;
    bool doValidate(const TaskShared& task) override;
    // False, with a warning, also when the item would not take the operation.
    bool doExecute(const TaskShared& task) override;
};

// Switches the target operation on and off; the action shows the operation's "Enabled" state.
class CEnableOperation : public NCommand::CCheckableCommand
{
    ZAVREK_CLASS(CEnableOperation, NCommand::CCheckableCommand, ZAVREK_NO_FIELDS)

public:
    bool getState() override;
    void setState(bool state) override;

protected:
    bool doIsActive(const TaskShared& task) override;
    bool doValidate(const TaskShared& task) override;
    bool doExecute(const TaskShared& task) override;
};

// Locks and unlocks the target operation; offered only for operation types that associate it.
class CLockOperation : public NCommand::CCheckableCommand
{
    ZAVREK_CLASS(CLockOperation, NCommand::CCheckableCommand, ZAVREK_NO_FIELDS)

public:
    bool getState() override;
    void setState(bool state) override;

protected:
    bool doExecute(const TaskShared& task) override;
};

// Puts every parameter of the target operation back to its default, as one undoable step.
class CResetOperation : public NCommand::MModelCommand
{
    ZAVREK_CLASS(CResetOperation, NCommand::MModelCommand, ZAVREK_NO_FIELDS)

protected:
    bool doIsActive(const TaskShared& task) override;
    bool doValidate(const TaskShared& task) override;
    bool doExecute(const TaskShared& task) override;
};

#define CMoveOperation_FIELDS(F, C)                                                                          \
    F(C, SCALAR, FromIndex, MIndex)                                                                          \
    F(C, SCALAR, ToIndex, MIndex)

// Moves an operation of the target sequence from one position to another, counted in the sequence
// without it; a target position past the end moves it to the end.
class CMoveOperation : public NCommand::MModelCommand
{
    ZAVREK_CLASS(CMoveOperation, NCommand::MModelCommand, CMoveOperation_FIELDS)

protected:
    bool doIsActive(const TaskShared& task) override;
    bool doValidate(const TaskShared& task) override;
    bool doExecute(const TaskShared& task) override;
};

class CRenameOperation : public NModel::CRenameCommand
{
    ZAVREK_CLASS(CRenameOperation, NModel::CRenameCommand, ZAVREK_NO_FIELDS)

protected:
    bool doInitialize(const TaskShared& task) override;
    bool doIsActive(const TaskShared& task) override;
    bool doValidate(const TaskShared& task) override;
    bool doExecute(const TaskShared& task) override;
};

class CRemoveOperation : public NModel::CRemoveCommand
{
    ZAVREK_CLASS(CRemoveOperation, NModel::CRemoveCommand, ZAVREK_NO_FIELDS)

protected:
    bool doIsActive(const TaskShared& task) override;
    bool doValidate(const TaskShared& task) override;
    bool doExecute(const TaskShared& task) override;
};

// Puts a copy of every selected operation of the target's sequence right after the target.
class CDuplicateOperation : public NModel::CDuplicateCommand
{
    ZAVREK_CLASS(CDuplicateOperation, NModel::CDuplicateCommand, ZAVREK_NO_FIELDS)

protected:
    bool doIsActive(const TaskShared& task) override;
    bool doValidate(const TaskShared& task) override;
    bool doExecute(const TaskShared& task) override;
};

// Puts the selected operations on the model's clipboard and takes those of the target's sequence out of it.
class CCutOperation : public NModel::CCutCommand
{
    ZAVREK_CLASS(CCutOperation, NModel::CCutCommand, ZAVREK_NO_FIELDS)

protected:
    bool doIsActive(const TaskShared& task) override;
    bool doValidate(const TaskShared& task) override;
    bool doExecute(const TaskShared& task) override;
};

} // namespace NProcess

namespace NModel {

// Puts the operations selected in the model's own selection on the model's clipboard.
class CCopyOperation : public CCopyCommand
{
    ZAVREK_CLASS(CCopyOperation, CCopyCommand, ZAVREK_NO_FIELDS)

public:
    std::shared_ptr<NReflection::MObjectVector> getSelectedOperations(const TaskShared& task) const;

protected:
    bool doIsActive(const TaskShared& task) override;
    bool doValidate(const TaskShared& task) override;
    bool doExecute(const TaskShared& task) override;
};

// Appends copies of the clipboard's operations to the selected operation's item, or to the selected
// document; operations the item does not take are left out.
class CPasteOperation : public CPasteCommand
{
    ZAVREK_CLASS(CPasteOperation, CPasteCommand, ZAVREK_NO_FIELDS)

public:
    bool acceptsItemType(const std::shared_ptr<NReflection::MType>& type) override;

protected:
    bool doIsActive(const TaskShared& task) override;
    bool doValidate(const TaskShared& task) override;
    bool doExecute(const TaskShared& task) override;
};

} // namespace NModel
