/*
 * Implements the commands that delete media from a library, make documents out of media and create
 * folders in the library. Each works on a target library, reaches the model through it when it has
 * no nearer one, and reads what the user selected from a context. The delete command expands the
 * selection into a removal set, looks up the documents using it, and takes both out in one
 * transaction. The document command asks the media factory for documents and files those the
 * target assembly accepts; its variants offer one command per suitable assembly. Execution checks
 * its preconditions again instead of relying on an earlier activity or validation call.
 */
#include "Media/MediaCommands.h"

#include "Media/CImportMedia.h"
#include "Media/MMediaDocument.h"
#include "Media/MMediaDocumentVector.h"
#include "Media/MMediaFactory.h"
#include "Model/MDocument.h"
#include "Model/MModel.h"
#include "Process/MTask.h"
#include "Reflection/AttributeKeys.h"
#include "Reflection/ClassDefinition.h"
#include "Reflection/MContext.h"

#include <unordered_set>

namespace NMedia {

using namespace NReflection;

namespace {

// The shortcut may be null, which leaves the type without that decoration. The label, description
// and icon must not be null, since each is turned into a std::string.
void describeCommand(const std::shared_ptr<MType>& type, const char* label, const char* description,
                     const char* shortcut, const char* icon)
{
    type->setDecoration(Attribute::InfoLabel, MString::Create(std::string(label)));
    type->setDecoration(Attribute::InfoDescription, MString::Create(std::string(description)));
    if (shortcut)
        type->setDecoration(Attribute::UIShortcut, MString::Create(std::string(shortcut)));
    type->setDecoration(Attribute::UIIcon, MString::Create(std::string(icon)));
    type->addBidirectionalAssociate(MMediaLibrary::Class());
}

} // namespace

ZAVREK_DEFINE_CLASS(CRemoveMedia, "MCommand", ZAVREK_NO_FIELDS,
                    describeCommand(type, "Delete", "Delete", "Del", "/icons/icons/cross.png");)
ZAVREK_DEFINE_CLASS(CCreateMediaDocument, "MModelCommand", ZAVREK_NO_FIELDS,
                    describeCommand(type, "Add Media", "Create media document", nullptr,
                                    "/icons/image/image--plus.png");)
ZAVREK_DEFINE_CLASS(CCreateMediaDirectory, "MModelCommand", ZAVREK_NO_FIELDS,
                    describeCommand(type, "Create Folder", "Create Folder", nullptr,
                                    "/icons/image/image-import.png");)

namespace {

// A null library gives a null model, so callers can pass on an unset target and test the result
// alone.
std::shared_ptr<NModel::MModel> modelOfLibrary(const MMediaLibrary::Shared& library)
{
    return library ? library->getModel() : nullptr;
}

} // namespace

std::shared_ptr<NModel::MModel> CRemoveMedia::getLibraryModel() const
{
    return modelOfLibrary(getTargetLibrary());
}

std::shared_ptr<NModel::MModel> CCreateMediaDocument::getCommandModel() const
{
    // The command's own model wins; the target library's model is the fallback.
    if (auto model = getModel())
        return model;
    return modelOfLibrary(getTargetLibrary());
}

// Removal.

std::shared_ptr<MObjectVector> CRemoveMedia::getRemovalSet(const TaskShared& task)
{
    const auto context = task ? task->getContext() : nullptr;
    if (!context)
        return nullptr;
    auto types = MTypeVector::Create();
    types->addItem(MMedia::Class());
    types->addItem(MMediaDirectory::Class());
    const auto items = context->findContextItems(types);
    if (!items || items->getItemCount() == 0)
        return nullptr;
    // A folder is followed by its contents, so that documents using media inside a selected folder
    // are found as well. If getAllChildren gives two files for a folder, selecting that folder
    // alone yields a set of three objects.
    auto set = MObjectVector::Create();
    for (const auto& item : items->getItems()) {
        set->addItem(item);
        if (const auto folder = MMediaDirectory::Cast(item))
            if (const auto below = folder->getAllChildren())
                for (const auto& object : below->getItems())
                    set->addItem(object);
    }
    return set;
}

std::shared_ptr<MObjectVector> CRemoveMedia::findUsingDocuments(const MObject::Shared& object) const
{
    if (!object)
        return nullptr;
    auto objects = MObjectVector::Create();
    objects->addItem(object);
    return findUsingDocuments(objects);
}

std::shared_ptr<MObjectVector>
CRemoveMedia::findUsingDocuments(const std::shared_ptr<MObjectVector>& objects) const
{
    const auto model = getLibraryModel();
    if (!objects || !model)
        return nullptr;
    // Both sets hold bare addresses that serve as identities to compare; nothing is reached
    // through them.
    std::unordered_set<const MObject*> removed;
    // The documents made from the media refer back to it; documents that lost that link (it is not kept
    // in the project file) are found by the media their channel shows.
    std::unordered_set<const MObject*> referees;
    for (const auto& object : objects->getItems()) {
        // Nulls must stay out of the set: a document without a media looks up a null address
        // below, and would count as a user of the removed media if null were in it.
        if (!object)
            continue;
        removed.insert(object.get());
        if (const auto found = object->findReferees(NModel::MDocument::Class()))
            for (const auto& referee : found->getItems())
                referees.insert(referee.get());
    }
    if (removed.empty())
        return nullptr;
    auto using_ = MObjectVector::Create();
    // The walk lists each document once.
    if (const auto documents = model->getItemsOfTypeRec(NModel::MDocument::Class(), false))
        for (const auto& item : documents->getItems()) {
            const auto media = MMediaDocument::Cast(item);
            // A referee counts only when the walk through the model meets it, so a document that
            // refers to the media but is not in the model is left out.
            if (referees.count(item.get()) || (media && (removed.count(media->getMedia().get()) ||
                                                         removed.count(media->getInputMedia().get()))))
                using_->addItem(item);
        }
    // An empty result is given as null, so callers test the pointer alone to learn whether the
    // media is in use.
    return using_->getItemCount() ? using_ : nullptr;
}

bool CRemoveMedia::doIsActive(const TaskShared& task)
{
    return CImportMedia::isLibraryWithModel(getTarget()) && getRemovalSet(task);
}

bool CRemoveMedia::doValidate(const TaskShared& task)
{
    if (!CImportMedia::isLibraryWithModel(getTarget()))
        return false;
    const auto set = getRemovalSet(task);
    if (!set)
        return false;
    // The task is not null here: without one getRemovalSet gives null and the method has already
    // returned. When documents use the media, validation posts the question and fails.
    if (findUsingDocuments(set)) {
        task->addConfirmation("The selected media objects are already used in the project. Are you sure "
                              "you want to delete it?");
        return false;
    }
    return true;
}

bool CRemoveMedia::doExecute(const TaskShared& task)
{
    const auto set = getRemovalSet(task);
    if (!set) {
        if (task)
            task->addWarning("Select the media file to delete");
        return false;
    }
    // Without confirmation nothing is touched, and no warning is given, unlike the missing
    // selection above.
    if (!getIsConfirmed())
        return false;
    const auto library = getTargetLibrary();
    const auto model = getLibraryModel();
    if (!library || !model) {
        if (task)
            task->addWarning("No media library to delete from");
        return false;
    }
    // The transaction lives until the method returns, so the removal of the media, the folders and
    // the documents falls within the same one.
    const NCommand::MModelTransaction transaction(model, this);
    // Taken before anything is removed.
    const auto documents = findUsingDocuments(set);
    for (const auto& object : set->getItems()) {
        if (!object)
            continue;
        // A folder stands before its contents in the set, so media listed after it may already
        // have left the tree with it. That does no harm, because removeMedia accepts media it
        // cannot find and its result is not used here.
        if (const auto media = MMedia::Cast(object))
            library->removeMedia(media);
        else if (const auto root = library->getMediaObjects())
            root->removeValueRec(object, false);
    }
    if (documents)
        model->removeValuesRec(documents, false);
    return true;
}

// Media documents.

std::shared_ptr<MObjectVector> CCreateMediaDocument::getSelectedMediaItems(const TaskShared& task) const
{
    const auto model = getCommandModel();
    const auto type = MObjectFactory::getClass("MMedia");
    // The contexts are tried in order and the first with any media wins; they are not merged. If
    // the task's context has none and the model's has two, those two are returned.
    const std::shared_ptr<MContext> contexts[] = {task ? task->getContext() : nullptr,
                                                  model ? model->getContext() : nullptr};
    for (const auto& context : contexts) {
        if (!context)
            continue;
        const auto items = context->findContextItems(type);
        if (items && items->getItemCount())
            return items;
    }
    return nullptr;
}

bool CCreateMediaDocument::acceptsMediaDocuments(const MMedia::Shared& media,
                                                 const std::shared_ptr<NModel::MDocumentAssembly>& assembly)
{
    if (!media || !assembly)
        return false;
    // The answer comes from a trial: the documents are made with the same factory call as in
    // addMediaDocuments, checked by type and then dropped.
    const auto documents = MMediaFactory::Singleton()->createDocumentsFromMedia(media, true);
    for (const auto& document : documents->getItems())
        if (document && assembly->acceptsDocumentType(document->getType()))
            return true;
    return false;
}

bool CCreateMediaDocument::acceptsSelectedMedia(const std::shared_ptr<MObjectVector>& items,
                                                const std::shared_ptr<NModel::MDocumentAssembly>& assembly)
{
    if (!items)
        return false;
    // One acceptable item is enough. The others in a mixed selection are passed over when the
    // documents are added.
    for (const auto& item : items->getItems())
        if (acceptsMediaDocuments(MMedia::Cast(item), assembly))
            return true;
    return false;
}

bool CCreateMediaDocument::addMediaDocuments(const MMedia::Shared& media)
{
    const auto assembly = getTargetAssembly();
    if (!media || !assembly)
        return false;
    const auto documents = MMediaFactory::Singleton()->createDocumentsFromMedia(media, true);
    bool added = false;
    for (const auto& document : documents->getItems()) {
        // One media may yield several documents of which the assembly takes some: of two documents
        // with one accepted type, one is filed and the result is still true.
        if (!document || !assembly->acceptsDocumentType(document->getType()))
            continue;
        // The flag is down just while the referee is added, and is then set to true whatever it
        // was before. The link made here is the one findUsingDocuments follows when the media is
        // deleted.
        media->setTransNotifyAll(false);
        media->addReferee(document);
        media->setTransNotifyAll(true);
        if (assembly->addDocument(document))
            added = true;
    }
    return added;
}

bool CCreateMediaDocument::doIsActive(const TaskShared& task)
{
    return CImportMedia::isLibraryWithModel(getTarget()) && getCommandModel() && getSelectedMediaItems(task);
}

bool CCreateMediaDocument::doValidate(const TaskShared& task)
{
    return doIsActive(task);
}

bool CCreateMediaDocument::doExecute(const TaskShared& task)
{
    // Validation does not look at the assembly, so its absence is reported here.
    if (!getTargetAssembly()) {
        if (task)
            task->addWarning("No document assembly selected");
        return false;
    }
    const auto items = getSelectedMediaItems(task);
    const auto model = getCommandModel();
    if (!items || !model) {
        if (task)
            task->addWarning("Select the media file to add");
        return false;
    }
    bool added = false;
    {
        const NCommand::MModelTransaction transaction(model, this);
        for (uint64_t index = 0; index < items->getItemCount(); ++index)
            if (const auto media = MMedia::Cast(items->getItem(index)))
                added = addMediaDocuments(media) || added;
    }
    // The flags change after the transaction has closed, and stay as they were when no document
    // was added.
    if (added) {
        model->setModifiedValue(true);
        model->setIsEmptyValue(false);
    }
    return true;
}

std::shared_ptr<NCommand::MCommandVector> CCreateMediaDocument::getCommandVariants()
{
    const auto model = getCommandModel();
    if (!model)
        return nullptr;
    const auto selection = getSelectedMediaItems();
    const auto assemblies = model->getItemsOfTypeRec(MObjectFactory::getClass("MDocumentAssembly"), false);
    if (!assemblies || assemblies->getItemCount() == 0)
        return nullptr;
    auto variants = NCommand::MCommandVector::Create();
    for (const auto& item : assemblies->getItems()) {
        const auto assembly = NModel::MDocumentAssembly::Cast(item);
        // Without a selection every assembly is offered; with one, those that accept at least one
        // selected item. The list can therefore be empty, while null means there is no model or no
        // assembly.
        if (!assembly || (selection && !acceptsSelectedMedia(selection, assembly)))
            continue;
        auto variant = CCreateMediaDocument::Create();
        // The assembly's name is appended to tell the variants apart: a command named "Add" and an
        // assembly "Main" give "Add.Main".
        variant->setNameValue(variant->getNameValue() + "." + assembly->getNameValue());
        // This is what lets the variant execute, since doExecute refuses to run without a target
        // assembly.
        variant->setTargetAssembly(assembly);
        // The variant runs on this command's library, so it can be active and run.
        variant->setTarget(getTarget());
        variant->setDecoration(Attribute::InfoGroup, MString::Create(std::string("Add Media To")));
        variant->setDecoration(Attribute::InfoLabel, MString::Create(assembly->getNameValue()));
        variant->setDecoration(Attribute::InfoDescription, MString::Create(assembly->getNameValue()));
        variant->setOwner(model);
        variants->addItem(variant);
    }
    return variants;
}

// Folders.

MMediaDirectory::Shared CCreateMediaDirectory::getNewFolderParent(const TaskShared& task) const
{
    return CImportMedia::selectionDirectory(getTargetLibrary(), task);
}

bool CCreateMediaDirectory::doIsActive(const TaskShared&)
{
    return CImportMedia::isLibraryWithModel(getTarget());
}

bool CCreateMediaDirectory::doValidate(const TaskShared&)
{
    return true;
}

bool CCreateMediaDirectory::doExecute(const TaskShared& task)
{
    const auto library = getTargetLibrary();
    const auto model = modelOfLibrary(library);
    if (!library || !model) {
        if (task)
            task->addWarning("No media library to create the folder in");
        return false;
    }
    // The folder gets its name and library before the transaction opens, while no tree holds it;
    // its insertion is what happens inside.
    auto folder = MMediaDirectory::Create();
    folder->setNameValue("New Folder");
    folder->setModelLibrary(library);
    const NCommand::MModelTransaction transaction(model, this);
    const auto parent = getNewFolderParent(task);
    // Without a parent the command fails and the new folder is dropped with its last reference.
    return parent && parent->addChild(folder);
}

} // namespace NMedia
