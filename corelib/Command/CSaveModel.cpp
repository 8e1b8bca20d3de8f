#include "Command/CSaveModel.h"

#include "Command/COpenModel.h"
#include "Core/File.h"
#include "Model/MApplication.h"
#include "Model/MCommandHistoryManager.h"
#include "Model/MModel.h"
#include "Process/MTask.h"
#include "Reflection/AttributeKeys.h"
#include "Reflection/ClassDefinition.h"

#include <filesystem>

namespace NModel {

using namespace NReflection;

ZAVREK_DEFINE_CLASS(CSaveModel, "CSaveFile", ZAVREK_NO_FIELDS,
                    type->setDecoration(Attribute::InfoLabel, MString::Create("Save project"));
                    type->setDecoration(Attribute::InfoDescription, MString::Create("Save project"));
                    type->setDecoration(Attribute::UIShortcut, MString::Create("Ctrl+S"));
                    type->setDecoration(Attribute::UIIcon, MString::Create("/icons/icons/disk-black.png"));
                    MModel::Class(); type->addBidirectionalAssociate("MModel");)

ZAVREK_DEFINE_CLASS(CSaveModelAs, "CSaveFileAs", ZAVREK_NO_FIELDS,
                    type->setDecoration(Attribute::InfoLabel, MString::Create("Save project as"));
                    type->setDecoration(Attribute::InfoDescription, MString::Create("Save project as"));
                    type->setDecoration(Attribute::UIIcon, MString::Create("/icons/icons/disk-black.png"));
                    MModel::Class(); type->addBidirectionalAssociate("MModel");)

namespace {

// The file name's extension, dot included; a "." in a folder name is no extension.
std::string extensionOf(const std::string& path)
{
    return NCore::File::getExtension(path);
}

bool hasAcceptedExtension(const std::string& path, const std::shared_ptr<MStringList>& extensions)
{
    const std::string extension = extensionOf(path);
    return !extension.empty() && extensions && extensions->contains(extension);
}

// The file name's own extension replaced by the given one (appended when it has none).
std::string replaceExtension(const std::string& path, const std::string& extension)
{
    std::filesystem::path p(path);
    if (!p.has_filename())
        return path + extension;
    p.replace_extension(extension);
    return p.string();
}

std::shared_ptr<MModel> projectOf(const NCommand::MCommand& command)
{
    auto model = command.getTargetObject<MModel>();
    auto type = model ? model->getType() : nullptr;
    return type && type->is(MModel::Class()) ? model : nullptr;
}

// The user is told why the file could not be written, not only that it could not.
std::string saveFailure(const std::string& message, const MModel& model)
{
    const std::string reason = model.messages().firstError();
    return reason.empty() ? message : message + ": " + reason;
}

// A file that another open project is kept in is no file to write this one to: the two windows would then
// save over each other's work.
bool refuseFileOfOtherProject(const NCommand::MCommand::TaskShared& task, const MModel& model,
                              const std::string& path)
{
    auto application = model.getApplication();
    auto other = application ? application->findModelOfFile(path) : nullptr;
    if (!other || other.get() == &model)
        return false;
    if (task)
        task->addError("The project \"" + other->getNameValue() + "\" is open from " + other->getPathValue() +
                       " in another window: close it there first, or save under another name.");
    return true;
}

bool observeProject(NCommand::MCommand& command)
{
    if (auto model = projectOf(command))
        model->addObserver(command.shared_from_this());
    return true;
}

} // namespace

void CSaveModel::recordInHistory(const std::shared_ptr<MModel>& model, const std::string& path)
{
    auto application = model ? model->getApplication() : nullptr;
    if (!application)
        return;
    // The entry names the file alone; it is given its target when it is offered again.
    if (auto history = application->getCommandHistoryManager())
        history->addCommand(COpenModel::CreateForFile(path), COpenModel::HistoryMaximum);
    (void)application->saveCommandHistoryManager();
}

// Save.

bool CSaveModel::initialize()
{
    CSaveFile::initialize();
    return observeProject(*this);
}

bool CSaveModel::hasSavePath()
{
    return !getSavePath().empty();
}

std::string CSaveModel::getSavePath()
{
    auto model = projectOf(*this);
    return model ? model->getPathValue() : std::string();
}

bool CSaveModel::setSavePath(const std::string& path)
{
    if (auto model = projectOf(*this))
        model->setPathValue(path);
    setFilePathValue(path);
    return true;
}

bool CSaveModel::doInitialize(const TaskShared& task)
{
    (void)CSaveFile::doInitialize(task);
    setSavePath(getSavePath());
    return true;
}

bool CSaveModel::doIsActive(const TaskShared&)
{
    auto model = projectOf(*this);
    return model && model->getModifiedValue() && !model->getIsEmptyValue();
}

bool CSaveModel::doValidate(const TaskShared& task)
{
    if (!CSaveFile::doValidate(task))
        return false;
    auto model = projectOf(*this);
    return !model || !refuseFileOfOtherProject(task, *model, getFilePathValue());
}

bool CSaveModel::doExecute(const TaskShared& task)
{
    auto model = projectOf(*this);
    if (!model || !getIsConfirmed())
        return false;
    const std::string path = getSavePath();
    // Without a file there is nothing to write to; the command action asks for one first.
    if (path.empty())
        return false;
    auto extensions = getExtensions();
    if (!hasAcceptedExtension(path, extensions))
        setSavePath(replaceExtension(path, getDefaultExtensionValue()));
    model->setNameValue(NCore::File::getFileStem(getSavePath()));
    model->setPathValue(getSavePath());
    auto progress = task ? task->getProgressIndicator() : nullptr;
    if (!model->save(progress)) {
        if (task)
            task->addError(saveFailure("Could not save project file " + getFilePathValue(), *model));
        setSavePath(std::string());
        return false;
    }
    model->setModifiedValue(false);
    recordInHistory(model, getSavePath());
    setTarget(model);
    return true;
}

// Save as.

bool CSaveModelAs::initialize()
{
    CSaveFileAs::initialize();
    return observeProject(*this);
}

std::string CSaveModelAs::getSavePath()
{
    return getFilePathValue();
}

bool CSaveModelAs::setSavePath(const std::string& path)
{
    setFilePathValue(path);
    return true;
}

bool CSaveModelAs::doInitialize(const TaskShared& task)
{
    return CSaveFileAs::doInitialize(task);
}

bool CSaveModelAs::doIsActive(const TaskShared&)
{
    auto model = projectOf(*this);
    return model && !model->getIsEmptyValue();
}

bool CSaveModelAs::doValidate(const TaskShared& task)
{
    auto model = projectOf(*this);
    if (!model || !CSaveFile::doValidate(task))
        return false;
    // Refused before the overwrite question: no answer to it may make two windows share one file.
    return !refuseFileOfOtherProject(task, *model, getFilePathValue()) && !askBeforeOverwriting(task);
}

bool CSaveModelAs::doExecute(const TaskShared& task)
{
    auto model = projectOf(*this);
    if (!model)
        return false;
    const std::string path = getSavePath();
    if (path.empty())
        return false;
    // A file that could not be written is not the project's: it keeps its name and file, and the next Save
    // goes where it went before (or asks).
    const std::string formerName = model->getNameValue();
    const std::string formerPath = model->getPathValue();
    model->setNameValue(NCore::File::getFileStem(path));
    model->setPathValue(path);
    auto progress = task ? task->getProgressIndicator() : nullptr;
    if (!model->save(progress)) {
        if (task)
            task->addError(saveFailure("Could not save project file " + path, *model));
        model->setNameValue(formerName);
        model->setPathValue(formerPath);
        return false;
    }
    if (!hasAcceptedExtension(getSavePath(), getExtensions()))
        setSavePath(getSavePath() + getDefaultExtensionValue());
    CSaveModel::recordInHistory(model, getSavePath());
    model->setModifiedValue(false);
    return true;
}

} // namespace NModel
