#pragma once

#include "Command/CFileCommands.h"
#include "Model/MDocument.h"

namespace NImage {

// Kept and recorded like a field, but not registered: never written or shown.
#define CNewImageDocumentFromFile_MEMBERS(F, C) F(C, OBJECT, CreatedDocuments, NModel::MDocumentVector)

// "Import Image": imports the chosen image files into the project's media library (one undo step), then
// makes an image document of each imported file in the target composition (a second one). It remembers the
// folder of the first chosen file for the next file dialog.
class CNewImageDocumentFromFile : public NCommand::COpenFiles
{
    ZAVREK_CLASS(CNewImageDocumentFromFile, NCommand::COpenFiles, ZAVREK_NO_FIELDS,
                 CNewImageDocumentFromFile_MEMBERS(ZAVREK_PRIVATE_MEMBER, CNewImageDocumentFromFile))

public:
    CNewImageDocumentFromFile_MEMBERS(ZAVREK_FIELD_DECL, CNewImageDocumentFromFile)

        using NCommand::MCommand::initialize;
    bool initialize() override;

protected:
    // Offers the filters of every input media file type.
    bool doInitialize(const TaskShared& task) override;
    bool doIsActive(const TaskShared& task) override;
    bool doValidate(const TaskShared& task) override;
    // False with a warning when no chosen file could be imported or no document could be placed.
    bool doExecute(const TaskShared& task) override;
};

} // namespace NImage
