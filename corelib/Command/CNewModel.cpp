/*
 * Creates a new, empty project in the application, or first recovers one from an autosave file
 * that no open project owns. doInitialize() looks for such a file, remembers its path in AskedFile
 * and asks the user; doExecute() takes the answer, and either recovers the file, deletes it, or
 * goes straight on to a new project. Both outcomes enter the application's list through
 * placeModel(), which reuses the slot of an empty project. Locks named after the autosave path
 * keep other running copies away while a file is read or removed.
 */
#include "Command/CNewModel.h"

#include "Core/File.h"
#include "Core/FileLock.h"
#include "Core/MessageLog.h"
#include "Model/MApplication.h"
#include "Model/MModel.h"
#include "Model/MModelFactory.h"
#include "Process/MTask.h"
#include "Reflection/AttributeKeys.h"
#include "Reflection/ClassDefinition.h"
#include "Reflection/MStringList.h"
#include "Reflection/MUUID.h"
#include "Serialization/MSerializerFactory.h"

#include <algorithm>

namespace NModel {

using namespace NReflection;

ZAVREK_DEFINE_CLASS(CNewModel, "CNewObject", ZAVREK_NO_FIELDS,
                    type->setDecoration(Attribute::InfoLabel, MString::Create("New project"));
                    type->setDecoration(Attribute::InfoDescription, MString::Create("New project"));
                    type->setDecoration(Attribute::UIShortcut, MString::Create("Ctrl+N"));
                    type->setDecoration(Attribute::UIIcon, MString::Create("/icons/image/document.png"));
                    MApplication::Class(); type->addBidirectionalAssociate("MApplication");)

namespace {

// A null type, a missing decoration and a non-scalar one all give the empty text.
std::string typeText(const std::shared_ptr<MType>& type, const char* key)
{
    auto value = type ? type->findDecoration(key) : nullptr;
    return value && value->isScalar() ? value->toString() : std::string();
}

// Appends to what is already there and skips empty entries and duplicates, so it can be called for
// several types in a row with the same list.
void addExtensionsOf(const std::shared_ptr<MType>& type, std::vector<std::string>& extensions)
{
    auto list = MStringList::CreateFromString(typeText(type, Attribute::CustomExtension));
    for (uint64_t i = 0; list && i < list->getItemCount(); ++i) {
        const std::string extension = list->getItem(i);
        if (!extension.empty() &&
            std::find(extensions.begin(), extensions.end(), extension) == extensions.end())
            extensions.push_back(extension);
    }
}

// The text form of an identity: 36 characters, hex digits with dashes at four fixed places.
bool isIdentityText(const std::string& text)
{
    if (text.size() != 36)
        return false;
    for (std::size_t i = 0; i < text.size(); ++i) {
        const char c = text[i];
        // The dashes split the text into groups of 8, 4, 4, 4 and 12 digits: 32 digits and 4
        // dashes make the 36 characters.
        const bool dash = i == 8 || i == 13 || i == 18 || i == 23;
        if (dash ? c != '-' : !std::isxdigit(static_cast<unsigned char>(c)))
            return false;
    }
    return true;
}

} // namespace

// The application's own model type comes first, then the registered file types. The list serves
// two purposes: recognising autosave files and judging the stored path of a recovered project.
std::vector<std::string> CNewModel::projectExtensions(const std::shared_ptr<MApplication>& application)
{
    std::vector<std::string> extensions;
    if (application)
        addExtensionsOf(application->getModelType(), extensions);
    if (auto types = MModelFactory::Singleton()->getModelFileTypes())
        for (const auto& type : types->getValues())
            addExtensionsOf(type, extensions);
    return extensions;
}

bool CNewModel::isAutoSaveFileName(const std::string& fileName, const std::vector<std::string>& extensions)
{
    static const std::string marker = "-autosave";
    for (const auto& extension : extensions) {
        // Keeps the unsigned subtraction below from wrapping around, and leaves at least one
        // character for the stem.
        if (fileName.size() <= marker.size() + extension.size())
            continue;
        // The marker has 9 characters. With a 4-character extension, a 49-character name leaves a
        // stem of 36, the only length isIdentityText() accepts. The extension must follow the
        // marker directly, exactly as it is listed.
        const std::size_t stemSize = fileName.size() - marker.size() - extension.size();
        if (fileName.compare(stemSize, marker.size(), marker) == 0 &&
            fileName.compare(stemSize + marker.size(), std::string::npos, extension) == 0 &&
            isIdentityText(fileName.substr(0, stemSize)))
            return true;
    }
    return false;
}

std::string CNewModel::describeUnreadProject(const std::string& path, const NCore::MessageLog& read,
                                             const MObject::Shared& object)
{
    // The most specific reason wins: the first error of the read, then the type of the object
    // found instead of a project, then a general text.
    std::string reason = read.firstError();
    if (reason.empty() && object && object->getType())
        reason = "it holds " + object->getType()->getNameValue() + ", no project";
    if (reason.empty())
        reason = "it holds no project";
    return "Could not load project from file " + path + ": " + reason;
}

// Returns the first file, in the order getFilesByTime() lists them, that is named like an autosave
// file and belongs to nobody. An empty result stands for all failures: no application, no absolute
// folder, a failed listing or no match.
std::string CNewModel::findAutoSaveFile()
{
    auto application = getTargetObject<MApplication>();
    if (!application)
        return std::string();
    const std::string folder = application->getProductUserAutoSaveDir();
    if (folder.empty() || !NCore::File::isAbsolute(folder))
        return std::string();
    NCore::File::FilesByTime files;
    if (!NCore::File::getFilesByTime(folder, files, true, std::string()))
        return std::string();
    const auto extensions = projectExtensions(application);
    // The autosave files of open projects are alive: they belong to someone.
    std::vector<std::string> live;
    for (uint64_t i = 0; i < application->getModelCount(); ++i)
        if (auto model = application->getModel(i))
            live.push_back(model->getAutoSaveFileName());
    for (const auto& entry : files) {
        const std::string& path = entry.second;
        if (!isAutoSaveFileName(NCore::File::getFileName(path), extensions))
            continue;
        // Paths are compared as plain text, so a project counts as the owner only if it spells the
        // path the same way as the listing does.
        if (std::find(live.begin(), live.end(), path) != live.end())
            continue;
        // The project of a file whose lock is held is open in another running copy.
        if (NCore::FileLock::isHeld(MModel::autoSaveLockName(path)))
            continue;
        return path;
    }
    return std::string();
}

std::string CNewModel::makeUniqueModelName()
{
    // Works on the object type name, which doExecute() sets just before. Without a known class the
    // name is empty.
    auto type = MObjectFactory::findClass(getObjectTypeValue());
    if (!type)
        return std::string();
    std::string base = typeText(type, Attribute::InfoLabel);
    if (base.empty())
        base = type->getNameValue();
    auto application = getTargetObject<MApplication>();
    if (!application || !application->hasModelName(base))
        return base;
    // If "New project" and "New project_1" are taken, the result is "New project_2". The plain
    // base name is tried first, without a number.
    for (uint64_t number = 1;; ++number) {
        const std::string candidate = base + "_" + std::to_string(number);
        if (!application->hasModelName(candidate))
            return candidate;
    }
}

// The index is written only when a model is found, so a caller may use it only after a non-null
// result.
std::shared_ptr<MModel> CNewModel::findFirstEmptyModel(const std::shared_ptr<MApplication>& application,
                                                       uint64_t& index)
{
    if (!application)
        return nullptr;
    for (uint64_t i = 0; i < application->getModelCount(); ++i) {
        auto model = application->getModel(i);
        if (model && model->getIsEmptyValue()) {
            index = i;
            return model;
        }
    }
    return nullptr;
}

void CNewModel::placeModel(const std::shared_ptr<MApplication>& application,
                           const std::shared_ptr<MModel>& model)
{
    auto models = application ? application->getModels() : nullptr;
    if (!models || !model)
        return;
    // A project opened twice, or a copy of a project file, must not share the autosave file of the other.
    (void)application->giveDistinctIdentity(model);
    uint64_t index = 0;
    // An empty project is replaced in its place, so creating projects repeatedly does not pile up
    // untouched ones. Otherwise the project goes to the end of the list.
    if (findFirstEmptyModel(application, index))
        models->setItem(index, model);
    else
        models->addItem(model);
}

bool CNewModel::doInitialize(const TaskShared& task)
{
    // A reference to the stored field, so each initialization overwrites the earlier question. The
    // path can be non-empty only if a task was given, which is why the task is used below without
    // a test.
    auto& asked = getPrivateCNewModel()->AskedFile;
    asked = task && getOffersRecovery() ? findAutoSaveFile() : std::string();
    if (!asked.empty())
        task->addConfirmation("An unsaved project filed has been found. Do you wish to recover it?");
    return true;
}

bool CNewModel::recover(const TaskShared& task, const std::shared_ptr<MApplication>& application,
                        const std::string& path)
{
    // Held from before the read until the recovered project owns the file: no other running copy
    // recovers, deletes or writes it meanwhile.
    auto lock = MModel::makeAutoSaveLock();
    if (!lock->tryLock(MModel::autoSaveLockName(path))) {
        if (task)
            task->addError("The unsaved project is open in another running copy of the program");
        return false;
    }
    MObject::Shared object;
    auto progress = task ? task->getProgressIndicator() : nullptr;
    NCore::MessageLog messages;
    const bool read = MSerializerFactory::Singleton()->read(path, object, progress, &messages);
    auto type = object ? object->getType() : nullptr;
    auto model = std::dynamic_pointer_cast<MModel>(object);
    // A partly read project is no recovery: the file stays for another attempt.
    if (!read || !model || !type || !type->is(MModel::Class())) {
        if (task)
            task->addError(describeUnreadProject(path, messages, object));
        return false;
    }
    // The recovered project autosaves over the file it came from: what a missing package left in it is
    // kept first.
    if (messages.count(NCore::MessageLog::Severity::Warning) != 0 && task)
        task->addWarning(MApplication::describeLeftOut(path, messages, MApplication::keepCopyOf(path)));
    model->setApplication(application);
    // The lock is handed over only if the project will autosave to this very path; with another
    // autosave name it does not own this file.
    if (model->getAutoSaveFileName() == path)
        model->adoptAutoSaveLock(lock);
    placeModel(application, model);
    model->setIsEmptyValue(false);
    // Marked as modified, since its content comes from an autosave file and not from a regular
    // save.
    model->setModifiedValue(true);
    // The stored path came with the autosave file: a save may go there without asking only when it names
    // a project file that exists.
    const std::string stored = model->getPathValue();
    const auto extensions = projectExtensions(application);
    const bool known = std::find(extensions.begin(), extensions.end(), NCore::File::getExtension(stored)) !=
                       extensions.end();
    // All three tests must hold, or the path is cleared: a known extension, an absolute path and
    // an existing file. A relative path is dropped even if a file is there.
    if (!stored.empty() && !(known && NCore::File::isAbsolute(stored) && NCore::File::isFile(stored)))
        model->setPathValue(std::string());
    if (task)
        task->setOutputObject(model);
    return true;
}

bool CNewModel::doExecute(const TaskShared& task)
{
    auto application = getTargetObject<MApplication>();
    if (!application)
        return false;
    auto modelType = application->getModelType();
    if (!modelType)
        return false;
    // Has to come before makeUniqueModelName(), which derives the base name from this type.
    setObjectTypeValue(modelType->getNameValue());
    if (!modelType->is(MModel::Class()))
        return false;

    // The answer is about the file the question named, and about no other: one that came or went while the
    // question was shown is neither recovered nor deleted unasked. The question is answered once.
    const std::string asked = getAskedFile();
    getPrivateCNewModel()->AskedFile.clear();
    // The search runs again, so a file that has meanwhile been locked by another copy, opened here
    // or removed no longer matches, and the command just creates a new project.
    if (getOffersRecovery() && !asked.empty() && asked == findAutoSaveFile()) {
        if (getIsConfirmed()) {
            // A failed recovery has reported its error and does not end the command: the user
            // still gets a new project below.
            if (recover(task, application, asked))
                return true;
        } else {
            // Only a file that no running copy owns is deleted.
            auto lock = MModel::makeAutoSaveLock();
            // The lock stays in scope until after the removal. If it cannot be taken, the file is
            // left alone without a message.
            if (lock->tryLock(MModel::autoSaveLockName(asked)))
                (void)NCore::File::removeFile(asked);
        }
    }

    auto model = application->createModel(modelType, std::string(), makeUniqueModelName());
    if (!model) {
        if (task)
            task->addError("Project type not supported");
        return false;
    }
    placeModel(application, model);
    model->setModifiedValue(false);
    // This flag makes findFirstEmptyModel() choose the project's slot for the next new or
    // recovered project, as long as it stays set.
    model->setIsEmptyValue(true);
    if (task)
        task->setOutputObject(model);
    return true;
}

} // namespace NModel
