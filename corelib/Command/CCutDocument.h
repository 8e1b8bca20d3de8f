#pragma once

#include "Command/CRenameDocument.h"

namespace NModel {

// Puts the composition items of the selected documents on the clipboard and removes them from the
// composition, in one undo step.
class CCutDocument : public CCutCommand
{
    ZAVREK_CLASS(CCutDocument, CCutCommand, ZAVREK_NO_FIELDS)

protected:
    bool doIsActive(const TaskShared& task) override;
    bool doValidate(const TaskShared& task) override;
    bool doExecute(const TaskShared& task) override;
};

class CCopyDocument : public CCopyCommand
{
    ZAVREK_CLASS(CCopyDocument, CCopyCommand, ZAVREK_NO_FIELDS)

protected:
    bool doIsActive(const TaskShared& task) override;
    bool doValidate(const TaskShared& task) override;
    bool doExecute(const TaskShared& task) override;
};

// Inserts deep copies of every composition item on the clipboard after the selected document, or at the
// end of the selected assembly's composition. The clipboard stays as it was.
class CPasteDocument : public CPasteCommand
{
    ZAVREK_CLASS(CPasteDocument, CPasteCommand, ZAVREK_NO_FIELDS)

public:
    bool acceptsItemType(const std::shared_ptr<NReflection::MType>& type) override;
    std::shared_ptr<MDocumentAssembly> getContextAssembly(const TaskShared& task) const;

protected:
    bool doIsActive(const TaskShared& task) override;
    bool doValidate(const TaskShared& task) override;
    bool doExecute(const TaskShared& task) override;
};

// Inserts a deep copy of the selected document's composition item right after it.
class CDuplicateDocument : public CDuplicateCommand
{
    ZAVREK_CLASS(CDuplicateDocument, CDuplicateCommand, ZAVREK_NO_FIELDS)

protected:
    bool doIsActive(const TaskShared& task) override;
    bool doValidate(const TaskShared& task) override;
    bool doExecute(const TaskShared& task) override;
};

} // namespace NModel
