#pragma once

#include "Command/CProcess.h"
#include "Command/MCommand.h"
#include "Reflection/MBoolean.h"
#include "Reflection/MString.h"

namespace NProcess {
class MTask;
}

namespace NCommand {

// Field types are named unqualified in the field lists: the name is the registered type name.
using NReflection::MBoolean;
using NReflection::MString;

// Hands its work to the command that the selected object's type associates with a command kind: the
// kind is getDelegateType, the object is the last context item that has a command of that kind, else
// the command's own target. The type is abstract: only kinds derived from it are offered.
class CDelegateCommand : public MCommand
{
    ZAVREK_CLASS(CDelegateCommand, MCommand, ZAVREK_NO_FIELDS, std::shared_ptr<NProcess::MTask> DelegateTask;
                 std::shared_ptr<MCommand> DelegateCommand;)

public:
    // The command of the kind for the delegate target, kept and retargeted while the target's type
    // associates the kind itself; empty when there is none.
    virtual MCommand::Shared getDelegateCommand(const TaskShared& task);
    // The command kind to delegate to; the base answers the command type.
    virtual std::shared_ptr<NReflection::MType> getDelegateType();
    NReflection::MObject::Shared findDelegateTarget(const TaskShared& task);

    TaskShared getDelegateTask() const { return getPrivateCDelegateCommand()->DelegateTask; }

protected:
    bool doIsActive(const TaskShared& task) override;
    bool doValidate(const TaskShared& task) override;
    // The delegate runs in a task of its own; its messages and its output object are handed on to the task
    // the user ran, so that a delegate's failure is shown and what it made is found.
    bool doExecute(const TaskShared& task) override;
};

#define CNewObject_FIELDS(F, C) F(C, SCALAR, ObjectType, MString)

// Typed bases that carry fields for the commands derived from them and do nothing themselves.
class CNewObject : public MCommand
{
    ZAVREK_CLASS(CNewObject, MCommand, CNewObject_FIELDS)
};

class CPrint : public MCommand
{
    ZAVREK_CLASS(CPrint, MCommand, ZAVREK_NO_FIELDS)
};

#define CTransactionCommand_FIELDS(F, C) F(C, SCALAR, ObjectType, MString)

class CTransactionCommand : public MCommand
{
    ZAVREK_CLASS(CTransactionCommand, MCommand, CTransactionCommand_FIELDS)
};

#define CCheckableCommand_FIELDS(F, C) F(C, SCALAR, _State, MBoolean)

// A command with an on/off state; derived commands may keep the state elsewhere by overriding getState
// and setState, which toggleState goes through.
class CCheckableCommand : public MCommand
{
    ZAVREK_CLASS(CCheckableCommand, MCommand, CCheckableCommand_FIELDS)

public:
    virtual bool getState();
    virtual void setState(bool state);
    virtual void toggleState();
};

} // namespace NCommand
