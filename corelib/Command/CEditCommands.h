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
};

// The clipboard kinds: each command of them watches the model's clipboard once it has a model.
class CClipboardCommand : public NCommand::MModelCommand
{
    ZAVREK_CLASS(CClipboardCommand, NCommand::MModelCommand, ZAVREK_NO_FIELDS)

public:
    using NCommand::MModelCommand::initialize;
    bool initialize() override;
    // The model's clipboard object, and its clipboard interface; empty without either.
    NReflection::MObject::Shared getClipboardObject() const;
    class IClipboard* getClipboard() const;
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
