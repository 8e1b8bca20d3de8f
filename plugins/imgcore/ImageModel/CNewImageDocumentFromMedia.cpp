/*
 * Makes documents from media and spreads them over the assemblies of a composition. doExecute
 * picks the media, opens one transaction and calls createDocumentsForMedia for each medium, which
 * asks the media factory for documents and the composition for the assemblies that accept them.
 * Each document placed is appended to CreatedDocuments, which doExecute renews at its start. The
 * import commands enter through createDocumentsFor, which sets up a separate command and reads its
 * list after the run.
 */
#include "ImageModel/CNewImageDocumentFromMedia.h"

#include "Core/Configuration.h"
#include "ImageModel/ImageCommandSupport.h"
#include "ImageModel/MImageDocument.h"
#include "ImageModel/MImageMedia.h"
#include "Media/MMediaDocumentVector.h"
#include "Media/MMediaFactory.h"
#include "Model/MModel.h"
#include "Process/MTask.h"
#include "Reflection/AttributeKeys.h"
#include "Reflection/ClassDefinition.h"
#include "Reflection/MContext.h"

namespace NImage {

using namespace NReflection;
using NMedia::MMedia;
using NMedia::MMediaDocument;
using NMedia::MMediaVector;
using NModel::MDocumentVector;

// Built on first use: the package does not register it.
ZAVREK_DEFINE_CLASS(CNewImageDocumentFromMedia, "MModelCommand", ZAVREK_NO_FIELDS,
                    type->setDecoration(Attribute::InfoLabel,
                                        MString::Create(std::string("Create Image From Media")));
                    type->setDecoration(Attribute::InfoDescription,
                                        MString::Create(std::string("Create Image From Media")));
                    type->addBidirectionalAssociate(std::string("MDocumentComposition"));)

CNewImageDocumentFromMedia_MEMBERS(ZAVREK_FIELD_DEF, CNewImageDocumentFromMedia)

    namespace
{

    // Adds a referee to the medium without telling its owner and observers, in the undo step, and gives the
    // medium back the notification bits it had.
    void addQuietReferee(const MMedia::Shared& media, const MObject::Shared& referee)
    {
        // Both bits are read before setTransNotifyAll changes them and are put back one by one, so
        // a medium that was already silent towards its owner or its observers stays so.
        const bool owner = media->objectBitIsSet(OBJECT_NOTIFY_OWNER);
        const bool observers = media->objectBitIsSet(OBJECT_NOTIFY_OBSERVERS);
        media->setTransNotifyAll(false);
        media->addReferee(referee);
        media->setTransNotifyOwner(owner);
        media->setTransNotifyObservers(observers);
    }

} // namespace

NModel::MDocumentComposition::Shared CNewImageDocumentFromMedia::getTargetComposition() const
{
    return targetComposition(*this);
}

NModel::MModel::Shared CNewImageDocumentFromMedia::getTargetModel() const
{
    return targetModel(*this);
}

NMedia::MMediaLibrary::Shared CNewImageDocumentFromMedia::getMediaLibrary() const
{
    // A null model passes through: without a composition or a project there is simply no library.
    return mediaLibraryOf(getTargetModel());
}

std::shared_ptr<MMediaVector> CNewImageDocumentFromMedia::collectContextMedia(const TaskShared& task)
{
    const auto context = task ? task->getContext() : nullptr;
    const auto type = MObjectFactory::findClass("MMedia");
    if (!context || !type)
        return nullptr;
    const auto items = context->findContextItems(type);
    // Null, not an empty list, stands for no selection: doExecute words its warning by that
    // difference.
    if (!items || items->getItemCount() == 0)
        return nullptr;
    auto media = MMediaVector::Create();
    for (uint64_t i = 0; i < items->getItemCount(); ++i)
        if (auto medium = MMedia::Cast(items->getItem(i)))
            media->addItem(medium);
    return media;
}

// For each document the factory makes, the assembly at index 0 gets the document itself and the
// later ones get copies of its companion. With one document and three accepting assemblies,
// assembly 0 gets the primary and assemblies 1 and 2 each get their own duplicate of companion 0.
// An assembly that refuses its document is passed over and the others are still tried.
bool CNewImageDocumentFromMedia::createDocumentsForMedia(
    const MMedia::Shared& media, const NModel::MDocumentComposition::Shared& composition,
    const TaskShared& task)
{
    if (!media || !composition)
        return false;
    const auto factory = NMedia::MMediaFactory::Singleton();
    const auto primaries = factory->createDocumentsFromMedia(media, true);
    // The documents without layer serve only further assemblies: most compositions have one for images.
    std::shared_ptr<NModel::MMediaDocumentVector> companions;
    auto created = getCreatedDocuments();
    bool placed = false;
    for (uint64_t i = 0; i < primaries->getItemCount(); ++i) {
        const auto primary = primaries->getItem(i);
        if (!primary)
            continue;
        const auto assemblies = composition->findAssembliesAccepting(primary);
        if (!assemblies || assemblies->getItemCount() == 0)
            continue;
        // Made at most once per medium, and only when a second assembly asks for it. Primaries and
        // companions are paired by index, so both factory calls have to give their documents in
        // the same order.
        if (assemblies->getItemCount() > 1 && !companions)
            companions = factory->createDocumentsFromMedia(media, false);
        const auto companion = companions ? companions->getItem(i) : nullptr;
        for (uint64_t a = 0; a < assemblies->getItemCount(); ++a) {
            const auto assembly = assemblies->getItem(a);
            if (!assembly)
                continue;
            MMediaDocument::Shared document = primary;
            if (a > 0) {
                // The companion itself is never placed: it serves as the pattern, so that no two
                // assemblies share one document.
                document = companion ? MMediaDocument::Cast(companion->duplicate(true)) : nullptr;
                if (!document)
                    continue;
            }
            if (!assembly->addDocument(document))
                continue;
            // The list names the documents as placed, the copies included.
            if (created)
                created->addItem(document);
            // Only the primary becomes a referee of the medium, and only once assembly 0 has taken
            // it; a refusal has already gone on to the next assembly.
            if (a == 0)
                addQuietReferee(media, primary);
            placed = true;
        }
        if (task && placed && MImageDocument::Cast(primary) && !MImageDocument::findLayerType(media))
            task->addWarning("No object type shows \"" + media->getNameValue() + "\": its image is empty");
    }
    return placed;
}

bool CNewImageDocumentFromMedia::doIsActive(const TaskShared&)
{
    // The library is reached through the composition and its project, so this one test covers all
    // three.
    return getMediaLibrary() != nullptr;
}

bool CNewImageDocumentFromMedia::doValidate(const TaskShared& task)
{
    return doIsActive(task);
}

bool CNewImageDocumentFromMedia::doExecute(const TaskShared& task)
{
    // Set before the first early return: a run that fails leaves an empty list instead of the
    // documents of an earlier run, and createDocumentsForMedia has a list to append to.
    setCreatedDocuments(MDocumentVector::Create());
    const auto composition = getTargetComposition();
    if (!composition)
        return false;
    auto media = getMediaObjects();
    // Only a null list falls back on the context. An empty one set by an import command is kept
    // and ends at the count check below, so the user's selection is not used in its place.
    if (!media)
        media = collectContextMedia(task);
    if (!media) {
        if (task)
            task->addWarning("No media selected");
        return false;
    }
    const auto count = media->getItemCount();
    if (count == 0) {
        if (task)
            task->addWarning("No image could be imported");
        return false;
    }
    const auto model = composition->getModel();
    const auto progress = task ? task->getProgressIndicator() : nullptr;
    bool placed = false;
    {
        // Every layer stores its file's path in the form the documents folder gives.
        NCore::Configuration::ReadOnceScope folderSettings;
        NCommand::MModelTransaction transaction(model, this);
        // The indicator counts in int32_t, so a larger count is cut to INT32_MAX; three media give
        // the range 0 to 3.
        if (progress)
            progress->initializeProgress(0, static_cast<int32_t>(std::min<uint64_t>(count, INT32_MAX)), 0);
        for (uint64_t i = 0; i < count; ++i) {
            const auto medium = media->getItem(i);
            if (!medium)
                continue;
            // One success is enough: if the second of three media finds no assembly, the run still
            // answers true for the others.
            if (createDocumentsForMedia(medium, composition, task))
                placed = true;
            if (progress)
                progress->incrementValue(1);
        }
        if (progress)
            progress->setCompleted();
    }
    if (!placed) {
        if (task)
            task->addWarning("No image could be imported");
        return false;
    }
    if (model) {
        // Reached only after something was placed, and after the block above has closed the
        // transaction, so these two flags are set outside the undo step.
        model->setModifiedValue(true);
        model->setIsEmptyValue(false);
    }
    return true;
}

std::shared_ptr<MDocumentVector>
CNewImageDocumentFromMedia::createDocumentsFor(const NProcess::MRunnable& caller,
                                               const std::shared_ptr<MMediaVector>& media,
                                               const TaskShared& task, bool& placed)
{
    // Target, media and model must be set before execute(), since doExecute reads the first two.
    // The documents are taken from this command's own list, and placed is written whether the run
    // succeeds or not.
    auto command = Create();
    command->setTarget(targetComposition(caller));
    command->setMediaObjects(media);
    command->setModel(targetModel(caller));
    placed = command->execute(task);
    return command->getCreatedDocuments();
}

} // namespace NImage
