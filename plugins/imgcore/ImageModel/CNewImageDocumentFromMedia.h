#pragma once

#include "Command/MModelCommand.h"
#include "Media/MMediaContainers.h"
#include "Media/MMediaLibrary.h"
#include "Model/MDocument.h"
#include "Model/MDocumentComposition.h"
#include "Model/MModel.h"

namespace NImage {

// Kept and recorded like fields, but not registered: never written or shown.
#define CNewImageDocumentFromMedia_MEMBERS(F, C)                                                             \
    F(C, OBJECT, MediaObjects, NMedia::MMediaVector)                                                         \
    F(C, OBJECT, CreatedDocuments, NModel::MDocumentVector)

// Makes the documents of media objects (image files, image folders, any media whose channels have a
// document type) and puts each into the assemblies of the target composition that accept it, in one undo
// step. The first accepting assembly gets the document that shows the medium as an object layer, every
// further one a copy of the document without it. The media are MediaObjects when set (the import
// commands set them), else the media selected in the task's context.
class CNewImageDocumentFromMedia : public NCommand::MModelCommand
{
    ZAVREK_CLASS(CNewImageDocumentFromMedia, NCommand::MModelCommand, ZAVREK_NO_FIELDS,
                 CNewImageDocumentFromMedia_MEMBERS(ZAVREK_PRIVATE_MEMBER, CNewImageDocumentFromMedia))

public:
    CNewImageDocumentFromMedia_MEMBERS(ZAVREK_FIELD_DECL, CNewImageDocumentFromMedia)

        NModel::MDocumentComposition::Shared getTargetComposition() const;
    NModel::MModel::Shared getTargetModel() const;
    NMedia::MMediaLibrary::Shared getMediaLibrary() const;

    // The media among the context items of the task, in context order; none when there is none.
    static std::shared_ptr<NMedia::MMediaVector> collectContextMedia(const TaskShared& task);
    // Makes and places the documents of one medium; true when a document was placed. A medium the plug-ins
    // cannot show as a layer is still placed, with a warning on the task.
    bool createDocumentsForMedia(const NMedia::MMedia::Shared& media,
                                 const NModel::MDocumentComposition::Shared& composition,
                                 const TaskShared& task = nullptr);

    // The document step of the import commands: runs a new command of this kind on the media for the
    // caller's target and task, and gives the documents it placed.
    static std::shared_ptr<NModel::MDocumentVector>
    createDocumentsFor(const NProcess::MRunnable& caller, const std::shared_ptr<NMedia::MMediaVector>& media,
                       const TaskShared& task, bool& placed);

protected:
    bool doIsActive(const TaskShared& task) override;
    bool doValidate(const TaskShared& task) override;
    // Without a composition, without media, or when no document could be placed, the run warns, changes
    // nothing of the project and answers false.
    bool doExecute(const TaskShared& task) override;
};

} // namespace NImage
