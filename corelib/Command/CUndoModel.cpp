/*
 * Steps a project backward or forward through the transactions that MTransactionManager keeps for
 * it. On initialize both commands observe the project's transaction stack. Executing follows a
 * fixed order: finish any live edit, ask whether a step exists, take it, move the model's history
 * position by one, then set the target again. The manager's rollback serves as undo and its commit
 * as redo.
 */
#include "Command/CUndoModel.h"

#include "Model/MModel.h"
#include "Reflection/AttributeKeys.h"
#include "Reflection/ClassDefinition.h"
#include "Reflection/MTransactionManager.h"

namespace NModel {

using namespace NReflection;

ZAVREK_DEFINE_CLASS(CUndoModel, "CTransactionCommand", ZAVREK_NO_FIELDS,
                    type->setDecoration(Attribute::InfoLabel, MString::Create("Undo"));
                    type->setDecoration(Attribute::InfoDescription, MString::Create("Undo"));
                    type->setDecoration(Attribute::UIShortcut, MString::Create("Ctrl+Z"));
                    type->setDecoration(Attribute::UIIcon,
                                        MString::Create("/icons/icons/arrow-return-180-left.png"));
                    MModel::Class(); type->addBidirectionalAssociate("MModel");)

ZAVREK_DEFINE_CLASS(CRedoModel, "CTransactionCommand", ZAVREK_NO_FIELDS,
                    type->setDecoration(Attribute::InfoLabel, MString::Create("Redo"));
                    type->setDecoration(Attribute::InfoDescription, MString::Create("Redo"));
                    type->setDecoration(Attribute::UIShortcut, MString::Create("Ctrl+Shift+Z"));
                    type->setDecoration(Attribute::UIIcon, MString::Create("/icons/icons/arrow-return.png"));
                    MModel::Class(); type->addBidirectionalAssociate("MModel");)

namespace {

std::shared_ptr<MModel> projectToStep(const NCommand::MCommand& command)
{
    // A missing target, one without a type and one whose type fails the MModel test all give null,
    // so callers need a single check.
    auto model = command.getTargetObject<MModel>();
    auto type = model ? model->getType() : nullptr;
    return type && type->is(MModel::Class()) ? model : nullptr;
}

} // namespace

void CUndoModel::observeTransactions(NCommand::MCommand& command)
{
    auto model = projectToStep(command);
    if (!model)
        return;
    // The stack is created when absent so that there is something to observe before the first
    // transaction is recorded.
    const auto& manager = MTransactionManager::Singleton();
    if (!manager->getTransactionStack(model))
        (void)manager->createTransactionStack(model);
    // shared_from_this requires the command to be owned by a shared_ptr already, so this must not
    // be called from a constructor.
    if (auto stack = manager->getTransactionStack(model))
        stack->addObserver(command.shared_from_this());
}

bool CUndoModel::initialize()
{
    CTransactionCommand::initialize();
    observeTransactions(*this);
    return true;
}

bool CUndoModel::doIsActive(const TaskShared&)
{
    auto model = projectToStep(*this);
    // Live changes count as well, because doExecute turns them into the step to undo even when the
    // manager has nothing to roll back yet.
    return model &&
           (model->hasLiveChanges() || MTransactionManager::Singleton()->canRollbackTransaction(model));
}

bool CUndoModel::doExecute(const TaskShared&)
{
    auto model = projectToStep(*this);
    if (!model)
        return false;
    // An edit still under way (a text being typed) is the step to undo first.
    model->finishLiveEdit();
    // The question must fall between finishLiveEdit and the rollback. Asked earlier it would miss
    // the edit just finished; asked later it would concern the next step, so undoing the only
    // recorded transaction would read false and skip followHistory(-1).
    const auto& manager = MTransactionManager::Singleton();
    // A step that fails in part still changes the project: the place in the history moves all the same.
    const bool stepping = manager->canRollbackTransaction(model);
    (void)manager->rollbackTransaction(model);
    if (stepping)
        model->followHistory(-1);
    // Set again so that the actions hear of the step and ask both commands again.
    setTarget(model);
    return true;
}

bool CRedoModel::initialize()
{
    CTransactionCommand::initialize();
    CUndoModel::observeTransactions(*this);
    return true;
}

bool CRedoModel::doIsActive(const TaskShared&)
{
    auto model = projectToStep(*this);
    // The reverse of undo's rule: while a text is being typed, undo is offered and redo is not.
    return model && !model->hasLiveChanges() && MTransactionManager::Singleton()->canCommitTransaction(model);
}

bool CRedoModel::doExecute(const TaskShared&)
{
    auto model = projectToStep(*this);
    if (!model)
        return false;
    // An edit under way is a new step: it comes before the redo, which it cuts off.
    model->finishLiveEdit();
    const auto& manager = MTransactionManager::Singleton();
    // If finishing a live edit has just cut off the redo, this is false and the history position
    // stays where it is.
    const bool stepping = manager->canCommitTransaction(model);
    (void)manager->commitTransaction(model);
    if (stepping)
        model->followHistory(1);
    setTarget(model);
    // True means that a project was there, not that a step was taken.
    return true;
}

} // namespace NModel
