#include "Command/COpenModel.h"

#include "Command/CNewModel.h"
#include "Core/File.h"
#include "Core/MessageLog.h"
#include "Model/MApplication.h"
#include "Model/MCommandHistoryManager.h"
#include "Model/MModel.h"
#include "Model/MModelFactory.h"
#include "Process/MTask.h"
#include "Reflection/AttributeKeys.h"
#include "Reflection/ClassDefinition.h"
#include "Reflection/MUUID.h"
#include "Serialization/MSerializerFactory.h"

#include <filesystem>

namespace NModel {

using namespace NReflection;

ZAVREK_DEFINE_CLASS(COpenModel, "COpenFile", ZAVREK_NO_FIELDS,
                    type->setDecoration(Attribute::InfoLabel, MString::Create("Open project"));
                    type->setDecoration(Attribute::InfoDescription, MString::Create("Open project"));
                    type->setDecoration(Attribute::UIShortcut, MString::Create("Ctrl+O"));
                    type->setDecoration(Attribute::UIIcon,
                                        MString::Create("/icons/image/folder-open-document.png"));
                    MApplication::Class(); type->addBidirectionalAssociate("MApplication");)

std::string COpenModel::recentPath(const std::string& path)
{
    if (path.empty() || NCore::File::isForeignPath(path))
        return path;
    std::error_code error;
    const std::filesystem::path resolved = std::filesystem::weakly_canonical(path, error);
    return error || resolved.empty() ? path : resolved.string();
}

COpenModel::Shared COpenModel::CreateForFile(const std::string& path)
{
    const std::string filed = recentPath(path);
    auto command = Create();
    command->setFilePathValue(filed);
    command->setNameValue(Class()->getNameValue() + ":" + filed);
    return command;
}

bool COpenModel::doInitialize(const TaskShared&)
{
    auto filters = NCommand::MFileFilterVector::Create();
    if (auto types = MModelFactory::Singleton()->getModelFileTypes()) {
        for (const auto& type : types->getValues()) {
            if (!type)
                continue;
            auto description = type->findDecoration(Attribute::InfoDescription);
            auto extensions = type->findDecoration(Attribute::CustomExtension);
            filters->addItem(
                NCommand::MFileFilter::Create(description ? description->toString() : std::string(),
                                              extensions ? extensions->toString() : std::string()));
        }
    }
    setFileFilters(filters);
    return true;
}

bool COpenModel::doValidate(const TaskShared&)
{
    return !getFilePathValue().empty() && getTargetObject<MApplication>() != nullptr;
}

bool COpenModel::doExecute(const TaskShared& task)
{
    auto application = getTargetObject<MApplication>();
    const std::string path = getFilePathValue();
    if (!application || path.empty())
        return false;
    // A project open already is answered as it is, changes and all, and never read a second time: the two
    // copies of one file would each save over the other's work.
    if (auto open = application->findModelOfFile(path)) {
        if (task)
            task->setOutputObject(open);
        recordInHistory(*application, path);
        return true;
    }
    MObject::Shared object;
    auto progress = task ? task->getProgressIndicator() : nullptr;
    // A file read only in part opens nothing: opened under its own path, the truncated project would
    // overwrite the original at the next save.
    NCore::MessageLog read;
    if (!MSerializerFactory::Singleton()->read(path, object, progress, &read)) {
        if (task)
            task->addError(CNewModel::describeUnreadProject(path, read, nullptr));
        return false;
    }
    auto type = object ? object->getType() : nullptr;
    auto model = std::dynamic_pointer_cast<MModel>(object);
    if (!model || !type || !type->inherits(MModel::Class())) {
        if (task)
            task->addError("Project type not supported: " + path + " holds " +
                           (type ? type->getNameValue() : std::string("no object")));
        return false;
    }
    // What a missing package left in the project is not read; the file as it was is kept before a save
    // can go over it.
    if (read.count(NCore::MessageLog::Severity::Warning) != 0 && task)
        task->addWarning(MApplication::describeLeftOut(path, read, MApplication::keepCopyOf(path)));
    model->setApplication(application);
    // An autosave file of the project that is there already was left by an earlier session that ended
    // unsaved: it stays for the new-project command to offer, and the project opened now autosaves, and
    // is closed, under an identity of its own.
    if (NCore::File::isFile(model->getAutoSaveFileName()))
        model->setUUID(MUUID::Create(MUUID::random()));
    model->setPathValue(path);
    model->setModifiedValue(false);
    model->setIsEmptyValue(false);
    CNewModel::placeModel(application, model);
    model->setIsEmptyValue(false);
    model->setModifiedValue(false);
    if (task)
        task->setOutputObject(model);
    recordInHistory(*application, path);
    return true;
}

void COpenModel::recordInHistory(MApplication& application, const std::string& path)
{
    setNameValue(getType()->getNameValue() + ":" + recentPath(path));
    // The entry carries the file alone: no target, so the history file never refers to the running
    // application.
    if (auto history = application.getCommandHistoryManager())
        history->addCommand(CreateForFile(path), HistoryMaximum);
    (void)application.saveCommandHistoryManager();
}

} // namespace NModel
