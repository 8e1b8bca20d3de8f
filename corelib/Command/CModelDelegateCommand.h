#pragma once

#include "Command/CEditCommands.h"

namespace NModel {

// The generic edit and clipboard commands of a project edit nothing themselves: each run hands its work
// to the command of one kind that the last selected item's type associates (a document's remove command,
// an operation's), so one command and one shortcut serve every kind of item. The delegate is looked up
// afresh at every step of a run; it runs in a task of its own, whose messages are handed on to the task
// the user ran.
class CModelDelegateCommand : public NCommand::MModelCommand
{
    ZAVREK_CLASS(CModelDelegateCommand, NCommand::MModelCommand, ZAVREK_NO_FIELDS,
                 std::shared_ptr<NProcess::MTask> DelegateTask;
                 std::shared_ptr<NCommand::MCommand> DelegateCommand;)

public:
    using CommandShared = std::shared_ptr<NCommand::MCommand>;

    // The kind of command the delegate must be; the base answers the model command type.
    virtual std::shared_ptr<NReflection::MType> getDelegateType();
    // The last context item with a command of the kind; the command's own target without a context.
    virtual NReflection::MObject::Shared findDelegateTarget(const TaskShared& task);
    virtual CommandShared createDelegateCommand(const TaskShared& task);

    CommandShared getDelegateCommand() const { return getPrivateCModelDelegateCommand()->DelegateCommand; }
    TaskShared getDelegateTask() const { return getPrivateCModelDelegateCommand()->DelegateTask; }

protected:
    bool doInitialize(const TaskShared& task) override;
    bool doIsActive(const TaskShared& task) override;
    bool doValidate(const TaskShared& task) override;
    bool doExecute(const TaskShared& task) override;

    // A command of the type for the item, owned by the project: the item's own when it hands out
    // commands, else a new one.
    CommandShared makeDelegate(const NReflection::MObject::Shared& item,
                               const std::shared_ptr<NReflection::MType>& type);
    // Retargets the delegate to the item when needed and keeps it, without a notification.
    CommandShared keepDelegate(const CommandShared& delegate, const NReflection::MObject::Shared& item);

private:
    // Model, a project as target, and a delegate.
    CommandShared gate(const TaskShared& task);
};

class CModelEditCommand : public CModelDelegateCommand
{
    ZAVREK_CLASS(CModelEditCommand, CModelDelegateCommand, ZAVREK_NO_FIELDS)
};

// Delete, Duplicate and Rename of whatever is selected.
class CModelRemove : public CModelEditCommand
{
    ZAVREK_CLASS(CModelRemove, CModelEditCommand, ZAVREK_NO_FIELDS)

public:
    std::shared_ptr<NReflection::MType> getDelegateType() override;
};

class CModelDuplicate : public CModelEditCommand
{
    ZAVREK_CLASS(CModelDuplicate, CModelEditCommand, ZAVREK_NO_FIELDS)

public:
    std::shared_ptr<NReflection::MType> getDelegateType() override;
};

// Rename asks for the new name itself, offering the selected item's, and hands what the user typed to the
// item's rename command: that command is made afresh for every step and knows no name of its own.
class CModelRename : public CModelEditCommand
{
    ZAVREK_CLASS(CModelRename, CModelEditCommand, CRenameCommand_FIELDS)

public:
    using CModelEditCommand::initialize;
    bool initialize() override;
    std::shared_ptr<NReflection::MType> getDelegateType() override;
    CommandShared createDelegateCommand(const TaskShared& task) override;

protected:
    bool doInitialize(const TaskShared& task) override;
    bool doExecute(const TaskShared& task) override;

private:
    // Gives the delegate the name the user typed here.
    void handNewName(const CommandShared& delegate) const;
};

class CModelClipboardCommand : public CModelDelegateCommand
{
    ZAVREK_CLASS(CModelClipboardCommand, CModelDelegateCommand, ZAVREK_NO_FIELDS)
};

// Cut and Copy follow the selection like Delete.
class CModelCut : public CModelClipboardCommand
{
    ZAVREK_CLASS(CModelCut, CModelClipboardCommand, ZAVREK_NO_FIELDS)

public:
    std::shared_ptr<NReflection::MType> getDelegateType() override;
};

class CModelCopy : public CModelClipboardCommand
{
    ZAVREK_CLASS(CModelCopy, CModelClipboardCommand, ZAVREK_NO_FIELDS)

public:
    std::shared_ptr<NReflection::MType> getDelegateType() override;
};

// Paste chooses, among the paste commands the selected item's type offers (its ancestors' first), the
// first that accepts the type of the clipboard's first object.
class CModelPaste : public CModelClipboardCommand
{
    ZAVREK_CLASS(CModelPaste, CModelClipboardCommand, ZAVREK_NO_FIELDS)

public:
    std::shared_ptr<NReflection::MType> getDelegateType() override;
    CommandShared createDelegateCommand(const TaskShared& task) override;
};

} // namespace NModel
