#include "Command/CGenericCommands.h"

#include "Process/MTask.h"
#include "Reflection/AttributeKeys.h"
#include "Reflection/ClassDefinition.h"
#include "Reflection/MContext.h"
#include "Reflection/MObjectFactory.h"

namespace NCommand {

using NReflection::MBoolean;
using NReflection::MString;
using NReflection::MType;

ZAVREK_DEFINE_CLASS(CDelegateCommand, "MCommand", ZAVREK_NO_FIELDS,
                    type->getBitField()->setBit(NReflection::TYPE_ISABSTRACT, true);)

ZAVREK_DEFINE_CLASS(CNewObject, "MCommand", CNewObject_FIELDS,
                    type->setDecoration(NReflection::Attribute::UIAction, MString::Create("WAction"));)

ZAVREK_DEFINE_CLASS(CPrint, "MCommand", ZAVREK_NO_FIELDS)

ZAVREK_DEFINE_CLASS(CTransactionCommand, "MCommand", CTransactionCommand_FIELDS,
                    type->setDecoration(NReflection::Attribute::UIAction, MString::Create("WAction"));)

ZAVREK_DEFINE_CLASS(CCheckableCommand, "MCommand", CCheckableCommand_FIELDS)

std::shared_ptr<MType> CDelegateCommand::getDelegateType()
{
    return MCommand::Class();
}

NReflection::MObject::Shared CDelegateCommand::findDelegateTarget(const TaskShared& task)
{
    auto context = task ? task->getContext() : nullptr;
    auto kind = getDelegateType();
    if (context && kind)
        if (auto item = context->getLastContextItemWithCommand(kind))
            return item;
    return getTarget();
}

MCommand::Shared CDelegateCommand::getDelegateCommand(const TaskShared& task)
{
    auto target = findDelegateTarget(task);
    auto kind = getDelegateType();
    auto targetType = target ? target->getType() : nullptr;
    if (!targetType || !kind)
        return nullptr;
    auto* record = getPrivateCDelegateCommand();
    auto commandType = targetType->getAssociateOfTypeRec(kind);
    if (!commandType)
        return nullptr;
    auto delegate = record->DelegateCommand;
    if (!delegate || kind != commandType) {
        delegate = NReflection::MObjectFactory::Singleton()->createCommand(target, commandType, getTarget());
        // An abstract kind makes no command; there is nothing to hand the work to then.
        if (!delegate)
            return nullptr;
    }
    if (delegate->getTarget() != target) {
        delegate->setNotifyAll(false);
        delegate->setTarget(target);
    }
    record->DelegateCommand = delegate;
    return delegate;
}

bool CDelegateCommand::doIsActive(const TaskShared& task)
{
    if (!getTarget())
        return false;
    auto delegate = getDelegateCommand(task);
    return delegate && delegate->isActive(task);
}

bool CDelegateCommand::doValidate(const TaskShared& task)
{
    if (!getTarget())
        return false;
    auto delegate = getDelegateCommand(task);
    return delegate && delegate->validate(task);
}

bool CDelegateCommand::doExecute(const TaskShared& task)
{
    auto delegate = getDelegateCommand(task);
    if (!delegate)
        return false;
    auto& ownTask = getPrivateCDelegateCommand()->DelegateTask;
    const bool result = delegate->executeOnBehalfOf(task, ownTask);
    if (task && ownTask)
        task->setOutputObject(ownTask->getOutputObject());
    return result;
}

bool CCheckableCommand::getState()
{
    return get_StateValue();
}

void CCheckableCommand::setState(bool state)
{
    set_State(MBoolean::Create(state));
}

void CCheckableCommand::toggleState()
{
    setState(!getState());
}

} // namespace NCommand
