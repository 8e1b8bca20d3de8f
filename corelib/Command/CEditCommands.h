#pragma once

#include "Command/MModelCommand.h"
#include "Process/MStringParameter.h"

namespace NModel {

// Field types are named unqualified in the field lists: the name is the registered type name.
using NProcess::MStringParameter;

// The kinds of editing the user applies to whatever is selected. Every kind is abstract: it is never
// offered itself, only the concrete commands derived from it that the object types associate.
class CEditCommand : public NCommand::MModelCommand
{
    ZAVREK_CLASS(CEditCommand, NCommand::MModelCommand, ZAVREK_NO_FIELDS)
};

#define CRenameCommand_FIELDS(F, C) F(C, OBJECT, NewName, MStringParameter)

// Renaming; the new name is a text parameter that the input dialog edits, made when the command is.
class CRenameCommand : public CEditCommand
{
    ZAVREK_CLASS(CRenameCommand, CEditCommand, CRenameCommand_FIELDS)

public:
    using CEditCommand::initialize;
    bool initialize() override;

    // The attributes by which the command action asks for "NewName" before the command runs.
    static void askForNewName(const std::shared_ptr<NReflection::MType>& type);

    // Gives the entity the name unless it has it already: a rename to the same name records nothing.
    static void rename(NReflection::MEntity& entity, const std::string& name);
};

class MCompositionItem;
class MDocumentAssembly;
class MDocumentVector;

// The clipboard kinds: each command of them watches the model's clipboard once it has a model. The
// document commands of the kinds share what they select and how they copy.
class CClipboardCommand : public NCommand::MModelCommand
{
    ZAVREK_CLASS(CClipboardCommand, NCommand::MModelCommand, ZAVREK_NO_FIELDS)

public:
    using NCommand::MModelCommand::initialize;
    bool initialize() override;
    // The model's clipboard object, and its clipboard interface; empty without either.
    NReflection::MObject::Shared getClipboardObject() const;
    class IClipboard* getClipboard() const;

    // The assembly that holds the command's target document; none when either is missing.
    std::shared_ptr<MDocumentAssembly> getTargetAssembly() const;
    // The documents of the task's selection, in selection order; none when there is no context or no
    // document in it.
    static std::shared_ptr<NReflection::MObjectVector> getContextDocuments(const TaskShared& task);
    // A target document in an assembly of a project, and documents selected.
    bool hasDocumentSelection(const TaskShared& task) const;

    // Inserts copies of the item's documents into the assemblies of the target assembly's composition,
    // copy k into the assembly keyed k: right after the context document's position, or at the end
    // without one; a position past an assembly's end appends. False, inserting nothing, when the
    // assembly belongs to no composition.
    static bool insertCompositionItemCopy(const std::shared_ptr<MCompositionItem>& item,
                                          const std::shared_ptr<MDocumentAssembly>& targetAssembly,
                                          const std::shared_ptr<MDocument>& contextDocument);
    // Deep copies, each at its document's index, each with its operations bound to the copy.
    static std::shared_ptr<MDocumentVector>
    duplicateDocuments(const std::shared_ptr<MDocumentVector>& documents);
    static std::shared_ptr<MDocument> duplicateDocument(const std::shared_ptr<MDocument>& document);
};

class CRemoveCommand : public CClipboardCommand
{
    ZAVREK_CLASS(CRemoveCommand, CClipboardCommand, ZAVREK_NO_FIELDS)
};

class CDuplicateCommand : public CClipboardCommand
{
    ZAVREK_CLASS(CDuplicateCommand, CClipboardCommand, ZAVREK_NO_FIELDS)
};

class CCutCommand : public CClipboardCommand
{
    ZAVREK_CLASS(CCutCommand, CClipboardCommand, ZAVREK_NO_FIELDS)
};

class CCopyCommand : public CClipboardCommand
{
    ZAVREK_CLASS(CCopyCommand, CClipboardCommand, ZAVREK_NO_FIELDS)
};

class CPasteCommand : public CClipboardCommand
{
    ZAVREK_CLASS(CPasteCommand, CClipboardCommand, ZAVREK_NO_FIELDS)

public:
    // Whether the command pastes clipboard objects of the type; none here.
    virtual bool acceptsItemType(const std::shared_ptr<NReflection::MType>& type);
    bool acceptsClipboardType(const std::shared_ptr<NReflection::MType>& type)
    {
        return acceptsItemType(type);
    }
};

} // namespace NModel
