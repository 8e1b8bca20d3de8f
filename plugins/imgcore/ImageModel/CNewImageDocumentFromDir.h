#pragma once

#include "Command/CFileCommands.h"
#include "Model/MDocument.h"

namespace NImage {

// Kept and recorded like a field, but not registered: never written or shown.
#define CNewImageDocumentFromDir_MEMBERS(F, C) F(C, OBJECT, CreatedDocuments, NModel::MDocumentVector)

// "Import Image Directory": imports each chosen folder as one multi-frame folder medium into the project's
// media library (one undo step), then makes an image document of each in the target composition (a second
// one). A folder whose medium shows no frame gets no document, with a warning; the others do.
class CNewImageDocumentFromDir : public NCommand::COpenDirs
{
    ZAVREK_CLASS(CNewImageDocumentFromDir, NCommand::COpenDirs, ZAVREK_NO_FIELDS,
                 CNewImageDocumentFromDir_MEMBERS(ZAVREK_PRIVATE_MEMBER, CNewImageDocumentFromDir))

public:
    CNewImageDocumentFromDir_MEMBERS(ZAVREK_FIELD_DECL, CNewImageDocumentFromDir)

        using NCommand::MCommand::initialize;
    bool initialize() override;

protected:
    bool doInitialize(const TaskShared& task) override;
    bool doIsActive(const TaskShared& task) override;
    bool doValidate(const TaskShared& task) override;
    bool doExecute(const TaskShared& task) override;
};

} // namespace NImage
