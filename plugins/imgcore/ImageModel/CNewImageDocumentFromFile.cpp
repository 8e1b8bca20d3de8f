/*
 * Imports chosen image files as media and hands the result to CNewImageDocumentFromMedia, which
 * makes and places the documents. The file filters are set in doInitialize, the target decides
 * whether the command is active, and doExecute runs the import before the document step because
 * the second works on the media the first gives. A single file also gets its picture read ahead
 * between the two.
 */
#include "ImageModel/CNewImageDocumentFromFile.h"

#include "ImageModel/CNewImageDocumentFromMedia.h"
#include "ImageModel/ImageCommandSupport.h"
#include "Media/MMediaFactory.h"
#include "Process/MTask.h"
#include "Reflection/AttributeKeys.h"
#include "Reflection/ClassDefinition.h"

namespace NImage {

using namespace NReflection;

ZAVREK_DEFINE_CLASS(CNewImageDocumentFromFile, "COpenFiles", ZAVREK_NO_FIELDS,
                    type->setDecoration(Attribute::InfoLabel, MString::Create(std::string("Import Image")));
                    type->setDecoration(Attribute::InfoDescription,
                                        MString::Create(std::string("Import Image")));
                    type->setDecoration(Attribute::UIIcon,
                                        MString::Create(std::string("/icons/image/image-import.png")));
                    type->addBidirectionalAssociate(std::string("MDocumentComposition"));)

CNewImageDocumentFromFile_MEMBERS(ZAVREK_FIELD_DEF, CNewImageDocumentFromFile)

    bool CNewImageDocumentFromFile::initialize()
{
    COpenFiles::initialize();
    listOnTarget(*this);
    return true;
}

bool CNewImageDocumentFromFile::doInitialize(const TaskShared&)
{
    // The filters come from the media factory, so a new input type needs no change in this
    // command.
    setFileFilters(NMedia::MMediaFactory::getInputFileFilters());
    return true;
}

bool CNewImageDocumentFromFile::doIsActive(const TaskShared&)
{
    return targetModel(*this) != nullptr;
}

bool CNewImageDocumentFromFile::doValidate(const TaskShared& task)
{
    // Only the target is checked here; an empty or unusable choice of files shows up in doExecute.
    return doIsActive(task);
}

bool CNewImageDocumentFromFile::doExecute(const TaskShared& task)
{
    // No media type is forced, so files of different kinds can be imported in one run.
    const auto imported = importMedia(*this, getFiles(), nullptr, task);
    if (!imported)
        return false;
    // One picture opened is shown next: its decode runs while its document and canvas are made.
    if (imported->getItemCount() == 1)
        readPictureAhead(imported->getItem(0));
    bool placed = false;
    setCreatedDocuments(CNewImageDocumentFromMedia::createDocumentsFor(*this, imported, task, placed));
    return placed;
}

} // namespace NImage
