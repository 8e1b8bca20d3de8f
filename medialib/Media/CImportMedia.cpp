/*
 * Runs an import in one pass over the given paths: each is looked up in an index of the target
 * library, and a media file is created when the lookup finds none. With a target library and the
 * add switch on, new files go into the folder derived from the task's selection, inside one
 * transaction opened by the first accepted file. Without a library the command still creates media
 * objects, but files them nowhere. Paths that yield nothing are collected and reported as a single
 * warning, so one bad path does not stop the rest.
 */
#include "Media/CImportMedia.h"

#include "Command/MModelCommand.h"
#include "Core/Configuration.h"
#include "Media/MMediaFactory.h"
#include "Media/UnreadFiles.h"
#include "Model/MModel.h"
#include "Process/MTask.h"
#include "Reflection/AttributeKeys.h"
#include "Reflection/ClassDefinition.h"
#include "Reflection/MContainerValidator.h"
#include "Reflection/MContext.h"
#include "Reflection/MTransactionManager.h"

#include <sys/stat.h>

namespace NMedia {

using namespace NReflection;

ZAVREK_DEFINE_CLASS(CImportMedia, "MCommand", CImportMedia_FIELDS,
                    type->setDecoration(Attribute::InfoLabel, MString::Create(std::string("Import media")));
                    type->setDecoration(Attribute::InfoDescription,
                                        MString::Create(std::string("Import media")));
                    type->setDecoration(Attribute::UIShortcut, MString::Create(std::string("Ctrl+I")));
                    type->setDecoration(Attribute::UIIcon,
                                        MString::Create(std::string("/icons/image/image-import.png")));
                    type->addBidirectionalAssociate(MMediaLibrary::Class());)

namespace {

// A FIFO, device or socket named like a picture: reading it could wait for ever. Folders are media too
// (a folder medium lists its pictures).
bool isSpecialFile(const std::string& path)
{
    struct stat status
    {
    };
    // A path that stat cannot reach counts as ordinary here, so a missing file goes on to the
    // factory, whose log then gives the reason. stat follows symbolic links, so a link to a FIFO
    // is caught too.
    return ::stat(path.c_str(), &status) == 0 && !S_ISREG(status.st_mode) && !S_ISDIR(status.st_mode);
}

// True when the folder lies in the library's tree (its chain of owners reaches the library).
bool inLibrary(const MObject::Shared& object, const MMediaLibrary::Shared& library)
{
    MObject::Shared current = object;
    // The depth limit ends the walk even if the chain of owners loops back on itself.
    for (int depth = 0; current && depth < 100000; ++depth) {
        if (current == library)
            return true;
        current = current->getOwner();
    }
    return false;
}

// Null stands for every way of having no selection: no task, no type, no context, or no item of
// that type in it.
MObject::Shared firstContextItem(const NCommand::MCommand::TaskShared& task,
                                 const std::shared_ptr<MType>& type)
{
    if (!task || !type)
        return nullptr;
    const auto context = task->getContext();
    if (!context)
        return nullptr;
    const auto items = context->findContextItems(type);
    return items && items->getItemCount() > 0 ? items->getItem(0) : nullptr;
}

} // namespace

// New media are added to the library unless a caller turns this off after initialization.
bool CImportMedia::initialize()
{
    MCommand::initialize();
    setAddToLibraryValue(true);
    return true;
}

void CImportMedia::setImportedMedia(const std::shared_ptr<MMediaVector>& media)
{
    getPrivateCImportMedia()->ImportedMedia = media;
}

void CImportMedia::setAddToLibrary(const std::shared_ptr<MBoolean>& value)
{
    getPrivateCImportMedia()->AddToLibrary = value;
}

// An unset value reads as false.
bool CImportMedia::getAddToLibraryValue() const
{
    const auto& value = getPrivateCImportMedia()->AddToLibrary;
    return value && value->getValue();
}

void CImportMedia::setAddToLibraryValue(bool value)
{
    setAddToLibrary(MBoolean::Create(value));
}

MMediaLibrary::Shared CImportMedia::getTargetLibrary() const
{
    return MMediaLibrary::Cast(getTarget());
}

MMedia::Shared CImportMedia::getSelectedMedia(const TaskShared& task)
{
    return MMedia::Cast(firstContextItem(task, MObjectFactory::getClass("MMedia")));
}

MMediaDirectory::Shared CImportMedia::getSelectedDirectory(const TaskShared& task)
{
    return MMediaDirectory::Cast(firstContextItem(task, MObjectFactory::getClass("MMediaDirectory")));
}

// A selected media object takes precedence over a selected folder, even when it has no owner: the
// folder is then null and the root is used. Null comes back without a library.
MMediaDirectory::Shared CImportMedia::selectionDirectory(const MMediaLibrary::Shared& library,
                                                         const TaskShared& task)
{
    if (!library)
        return nullptr;
    MMediaDirectory::Shared folder;
    if (const auto media = getSelectedMedia(task)) {
        // The media object's owner is the Children vector, whose owner is the folder.
        const auto owner = media->getOwner();
        folder = MMediaDirectory::Cast(owner ? owner->getOwner() : nullptr);
    } else {
        folder = getSelectedDirectory(task);
    }
    if (folder && inLibrary(folder, library))
        return folder;
    return library->getMediaObjects();
}

MMediaDirectory::Shared CImportMedia::getImportDirectory(const TaskShared& task) const
{
    return selectionDirectory(getTargetLibrary(), task);
}

bool CImportMedia::isLibraryWithModel(const MObject::Shared& target)
{
    const auto library = MMediaLibrary::Cast(target);
    return library && library->getType()->is(MMediaLibrary::Class()) && library->getModel();
}

bool CImportMedia::doIsActive(const TaskShared&)
{
    return isLibraryWithModel(getTarget());
}

// Only a null list is refused. An empty one passes and the run then imports nothing.
bool CImportMedia::doValidate(const TaskShared&)
{
    return getFiles() != nullptr;
}

// For example, with one path already in the library, one new picture and one FIFO, ImportedMedia
// ends with two entries, the transaction opens at the new picture, and the warning says that 1
// file was not imported.
bool CImportMedia::doExecute(const TaskShared& task)
{
    // The folders that paths are stored and resolved against are asked for once per file.
    NCore::Configuration::ReadOnceScope folderSettings;
    // A fresh vector for each run leaves one handed out after an earlier run unchanged.
    setImportedMedia(MMediaVector::Create());
    const auto imported = getImportedMedia();
    const auto library = getTargetLibrary();
    const auto model = library ? library->getModel() : nullptr;
    const bool adding = getAddToLibraryValue() && library;
    const auto root = library ? library->getMediaObjects() : nullptr;
    const auto validator =
        adding && root ? MObjectFactory::createContainerValidator(root->getChildren()) : nullptr;
    const auto manager = MTransactionManager::Singleton();
    const StoredMediaPath::Folders folders = MMediaFile::resolveFoldersOf(model);
    const auto factory = MMediaFactory::Singleton();
    const auto mediaType = getMediaType();
    // The transaction opens with the first change, so that an import that changes nothing leaves the
    // project as it was.
    bool inTransaction = false;
    bool changed = false;
    MMediaDirectory::Shared folder;
    // What findMediaFile answers for each path, from one walk of the library rather than one per file, kept
    // in step with the files this import adds. A path that two files of the tree match after the walk is
    // left to findMediaFile, which knows their order.
    MMediaLibrary::MediaFileIndex known;
    if (library)
        known = library->indexMediaFiles(folders);
    // Three answers are possible: no entry means the path is unknown, an entry with a file is the
    // answer, and an entry holding null marks an ambiguous path.
    auto findKnown = [&](const std::string& path) -> MMediaFile::Shared {
        const auto found = known.find(StoredMediaPath::resolve(path, folders));
        if (found == known.end())
            return nullptr;
        return found->second ? found->second : library->findMediaFile(path);
    };

    // Every path that gives no media is named, with its reason, in one warning at the end.
    UnreadFiles skipped;
    const auto files = getFiles();
    for (std::size_t index = 0; files && index < files->getItemCount(); ++index) {
        const std::string path = files->getItem(index);
        MMedia::Shared media = library ? findKnown(path) : nullptr;
        if (!media) {
            // Checked before the factory gets the path, since opening a FIFO could block.
            if (isSpecialFile(path)) {
                skipped.add("\"" + path + "\" is neither a regular file nor a folder");
                continue;
            }
            // One log per file keeps the reasons of one path out of the message for another.
            NCore::MessageLog why;
            auto file = factory->createInputMediaFileObject(path, mediaType, &why);
            if (!file) {
                skipped.add(path, why);
                continue;
            }
            if (task)
                for (const auto& warning : why.texts(NCore::MessageLog::Severity::Warning))
                    task->addWarning(warning);
            // The stored form is set before the file is filed and before matchedPath is asked for
            // its index key below.
            if (library && model)
                file->setPath(MString::Create(StoredMediaPath::relativize(path, folders)));
            if (adding) {
                // Asked before the transaction opens, so a run whose files are all refused opens
                // none.
                if (validator && !validator->canAddItem(file)) {
                    skipped.add("the media library does not accept \"" + path + "\"");
                    continue;
                }
                // Entered once per run, so every new file goes into the folder that the selection
                // gave at the first one.
                if (!inTransaction) {
                    inTransaction = true;
                    if (model)
                        manager->beginTransaction(model, NCommand::MModelTransaction::identifierOf(this));
                    library->setTransNotifyOwner(false);
                    folder = getImportDirectory(task);
                }
                file->setModelLibrary(library);
                if (folder && folder->addChild(file)) {
                    changed = true;
                    std::string matched = library->matchedPath(*file, folders);
                    if (!matched.empty()) {
                        // If the key is taken, its entry becomes null, which sends later lookups
                        // of that path to findMediaFile. A path listed twice normally finds the
                        // file its first occurrence added, and ImportedMedia then holds that
                        // object twice.
                        const auto filed = known.emplace(std::move(matched), file);
                        if (!filed.second)
                            filed.first->second = nullptr;
                    }
                }
            }
            media = file;
        }
        imported->addItem(media);
    }

    // The flag is set only while adding, which requires a library, so the pointer needs no check
    // here. The model may still be null.
    if (inTransaction) {
        library->setTransNotifyOwner(true);
        if (model) {
            // Closed under the same identifier it was opened with.
            manager->endTransaction(model, NCommand::MModelTransaction::identifierOf(this));
            // An open transaction alone does not mark the project modified: the folder must have
            // taken at least one file.
            if (changed) {
                model->setModifiedValue(true);
                model->setIsEmptyValue(false);
            }
        }
    }
    if (task && !skipped.empty())
        task->addWarning(skipped.text(skipped.count() == 1
                                          ? std::string("1 file was not imported")
                                          : std::to_string(skipped.count()) + " files were not imported"));
    // The list is used up, so running again without new paths imports nothing. It is emptied
    // rather than set to null, which doValidate would refuse.
    setFiles(MStringList::Create());
    // Skipped paths do not make the command fail, even if no path gave a media object.
    return true;
}

} // namespace NMedia
