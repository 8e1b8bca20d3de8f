#include "Command/CCloseModel.h"

#include "Command/CNewModel.h"
#include "Core/File.h"
#include "Model/MApplication.h"
#include "Model/MModel.h"
#include "Process/MTask.h"
#include "Reflection/AttributeKeys.h"
#include "Reflection/ClassDefinition.h"
#include "Reflection/MTransactionManager.h"

namespace NModel {

using namespace NReflection;

ZAVREK_DEFINE_CLASS(CCloseModel, "CSaveModel", CCloseModel_FIELDS,
                    type->setDecoration(Attribute::InfoLabel, MString::Create("Close project"));
                    type->setDecoration(Attribute::InfoDescription, MString::Create("Close project"));
                    type->setDecoration(Attribute::UIShortcut, MString::Create("Ctrl+W"));
                    type->setDecoration(Attribute::UIIcon, MString::Create("/icons/icons/cross.png"));
                    // A slipped key must not close the project unsaved: its question can be called off.
                    type->setDecoration(Attribute::UIConfirmationCancel, MBoolean::Create(true));
                    MModel::Class(); type->addBidirectionalAssociate("MModel");)

bool CCloseModel::doInitialize(const TaskShared& task)
{
    (void)CSaveModel::doInitialize(task);
    auto model = getTargetObject<MModel>();
    if (model && model->getModifiedValue() && !model->getIsEmptyValue()) {
        if (task)
            task->addConfirmation("Project has been modified. Do you want to save changes?");
        return false;
    }
    setIsConfirmed(false);
    return true;
}

bool CCloseModel::doIsActive(const TaskShared&)
{
    auto model = getTargetObject<MModel>();
    if (!model)
        return false;
    if (getForceCloseValue())
        return true;
    // A project that belongs to no application is not open anywhere: there is nothing to close.
    auto application = model->getApplication();
    if (!application)
        return false;
    return !(application->getModelCount() == 1 && model->getIsEmptyValue());
}

bool CCloseModel::doValidate(const TaskShared&)
{
    return true;
}

void CCloseModel::replaceLastProject(const std::shared_ptr<MApplication>& application, const TaskShared& task)
{
    auto command = std::dynamic_pointer_cast<CNewModel>(
        MObjectFactory::Singleton()->createCommand(application, CNewModel::Class(), application));
    if (!command)
        return;
    if (command->getTarget() != application)
        command->setTarget(application);
    // Recovery is the user's choice at an explicit New: a stale autosave never becomes the open project
    // on its own, and none is deleted here.
    command->setOffersRecovery(false);
    auto newTask = NProcess::MTask::Create(command);
    (void)newTask->execute();
    if (task)
        task->addMessages(*newTask);
}

bool CCloseModel::doExecute(const TaskShared& task)
{
    auto model = getTargetObject<MModel>();
    if (!model)
        return false;
    auto application = model->getApplication();
    if (!application)
        return false;
    if (model->getModifiedValue() && !model->getIsEmptyValue() && getIsConfirmed())
        if (!CSaveModel::doExecute(task))
            return false;

    const std::string autosave = model->getAutoSaveFileName();
    if (!autosave.empty())
        (void)NCore::File::removeFile(autosave);

    auto models = application->getModels();
    const bool listed = models && models->containsItem(model);
    if (getForceCloseValue()) {
        if (listed)
            models->removeItemValue(model);
    } else if (listed && application->getModelCount() == 1) {
        // The project starts again empty in the same object: the history of what was closed would hold
        // its documents and pictures, and an undo would bring them into the new project.
        (void)MTransactionManager::Singleton()->clearTransactions(model.get());
        model->initialize();
        replaceLastProject(application, task);
    } else if (listed) {
        // A project missing from the list is closed already: the one project that is listed stays as it
        // is, and no fresh project joins it.
        models->removeItemValue(model);
    }
    return true;
}

} // namespace NModel
