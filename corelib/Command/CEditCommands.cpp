#include "Command/CEditCommands.h"

#include "Model/IClipboard.h"
#include "Model/MModel.h"
#include "Reflection/AttributeKeys.h"
#include "Reflection/ClassDefinition.h"

namespace NModel {

using NReflection::MString;
using NReflection::TYPE_ISABSTRACT;

#define ZAVREK_ABSTRACT_KIND type->getBitField()->setBit(TYPE_ISABSTRACT, true);

ZAVREK_DEFINE_CLASS(CEditCommand, "MModelCommand", ZAVREK_NO_FIELDS, ZAVREK_ABSTRACT_KIND)

// The rename key belongs to the project's generic Rename, which hands the name to these commands: a
// second action on the same key would make the key do nothing.
ZAVREK_DEFINE_CLASS(CRenameCommand, "CEditCommand", CRenameCommand_FIELDS,
                    ZAVREK_ABSTRACT_KIND CRenameCommand::askForNewName(type);)

ZAVREK_DEFINE_CLASS(CClipboardCommand, "MModelCommand", ZAVREK_NO_FIELDS, ZAVREK_ABSTRACT_KIND)
ZAVREK_DEFINE_CLASS(CRemoveCommand, "CClipboardCommand", ZAVREK_NO_FIELDS, ZAVREK_ABSTRACT_KIND)
ZAVREK_DEFINE_CLASS(CDuplicateCommand, "CClipboardCommand", ZAVREK_NO_FIELDS, ZAVREK_ABSTRACT_KIND)
ZAVREK_DEFINE_CLASS(CCutCommand, "CClipboardCommand", ZAVREK_NO_FIELDS, ZAVREK_ABSTRACT_KIND)
ZAVREK_DEFINE_CLASS(CCopyCommand, "CClipboardCommand", ZAVREK_NO_FIELDS, ZAVREK_ABSTRACT_KIND)
ZAVREK_DEFINE_CLASS(CPasteCommand, "CClipboardCommand", ZAVREK_NO_FIELDS, ZAVREK_ABSTRACT_KIND)

#undef ZAVREK_ABSTRACT_KIND

void CRenameCommand::askForNewName(const std::shared_ptr<NReflection::MType>& type)
{
    type->setDecoration(NReflection::Attribute::UIAction, MString::Create("WAction"));
    type->setDecoration(NReflection::Attribute::UIInputDialog, MString::Create("WCommandDialog"));
    type->setDecoration(NReflection::Attribute::UIInputWidget, MString::Create("WCommandWidget"));
    type->setFieldProperty("NewName", NReflection::Attribute::InfoLabel, MString::Create("New Name"));
    type->setFieldProperty("NewName", NReflection::Attribute::InfoDescription, MString::Create("New Name"));
}

bool CRenameCommand::initialize()
{
    MModelCommand::initialize();
    setNewName(NProcess::MStringParameter::Create("NewName", ""));
    return true;
}

void CRenameCommand::rename(NReflection::MEntity& entity, const std::string& name)
{
    if (entity.getNameValue() != name)
        entity.setNameValue(name);
}

bool CClipboardCommand::initialize()
{
    MModelCommand::initialize();
    if (auto clipboard = getClipboardObject())
        clipboard->addObserver(This());
    return true;
}

NReflection::MObject::Shared CClipboardCommand::getClipboardObject() const
{
    auto model = getModel();
    return model ? model->getClipboard() : nullptr;
}

IClipboard* CClipboardCommand::getClipboard() const
{
    return IClipboard::Of(getClipboardObject());
}

bool CPasteCommand::acceptsItemType(const std::shared_ptr<NReflection::MType>&)
{
    return false;
}

} // namespace NModel
