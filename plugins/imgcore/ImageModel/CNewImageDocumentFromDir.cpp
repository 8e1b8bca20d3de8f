/*
 * Turns chosen folders into media and then into image documents, in two steps. importMedia puts
 * the folders into the library of the target's project, then CNewImageDocumentFromMedia places
 * documents for the media that have frames. Both steps find the project through the command's
 * target, so a target that is not a composition leaves the command inactive. The answer of the run
 * is that of the second step; what the first step imported is not taken back here.
 */
#include "ImageModel/CNewImageDocumentFromDir.h"

#include "ImageModel/CNewImageDocumentFromMedia.h"
#include "ImageModel/ImageCommandSupport.h"
#include "ImageModel/MImageDirMedia.h"
#include "Process/MTask.h"
#include "Reflection/AttributeKeys.h"
#include "Reflection/ClassDefinition.h"

namespace NImage {

using namespace NReflection;

ZAVREK_DEFINE_CLASS(CNewImageDocumentFromDir, "COpenDirs", ZAVREK_NO_FIELDS,
                    type->setDecoration(Attribute::InfoLabel,
                                        MString::Create(std::string("Import Image Directory")));
                    type->setDecoration(Attribute::InfoDescription,
                                        MString::Create(std::string("Import Image Directory")));
                    type->setDecoration(Attribute::UIIcon,
                                        MString::Create(std::string("/icons/image/image-folder-import.png")));
                    type->addBidirectionalAssociate(std::string("MDocumentComposition"));)

CNewImageDocumentFromDir_MEMBERS(ZAVREK_FIELD_DEF, CNewImageDocumentFromDir)

    bool CNewImageDocumentFromDir::initialize()
{
    COpenDirs::initialize();
    // Works from the target, so that has to be set before initialize(): without one, listOnTarget
    // returns and the command stays unlisted.
    listOnTarget(*this);
    return true;
}

bool CNewImageDocumentFromDir::doInitialize(const TaskShared&)
{
    return true;
}

bool CNewImageDocumentFromDir::doIsActive(const TaskShared&)
{
    return targetModel(*this) != nullptr;
}

bool CNewImageDocumentFromDir::doValidate(const TaskShared& task)
{
    return doIsActive(task);
}

bool CNewImageDocumentFromDir::doExecute(const TaskShared& task)
{
    const auto imported = importMedia(*this, getDirs(), MImageDirMedia::Class(), task);
    if (!imported)
        return false;
    // A folder medium that shows no frame would give an empty document: it stays in the library only.
    auto shown = NMedia::MMediaVector::Create();
    for (uint64_t i = 0; i < imported->getItemCount(); ++i) {
        const auto media = imported->getItem(i);
        if (!media)
            continue;
        if (media->getFrameCount(0) == 0) {
            if (task)
                task->addWarning("The folder \"" + media->getNameValue() + "\" shows no image");
            continue;
        }
        shown->addItem(media);
    }
    bool placed = false;
    // When each folder was skipped, shown is empty but not null, so the document command ends with
    // its own warning instead of turning to the media selected in the context.
    setCreatedDocuments(CNewImageDocumentFromMedia::createDocumentsFor(*this, shown, task, placed));
    return placed;
}

} // namespace NImage
