#include "Command/CModelDelegateCommand.h"

#include "Model/MClipboard.h"
#include "Model/MModel.h"
#include "Process/MTask.h"
#include "Reflection/AttributeKeys.h"
#include "Reflection/ClassDefinition.h"
#include "Reflection/MContext.h"
#include "Reflection/MObjectVector.h"

namespace NModel {

using namespace NReflection;

#define ZAVREK_MODEL_DELEGATE_ATTRIBUTES(Label, Shortcut)                                                    \
    type->setDecoration(Attribute::InfoLabel, MString::Create(Label));                                       \
    type->setDecoration(Attribute::InfoDescription, MString::Create(Label));                                 \
    type->setDecoration(Attribute::UIShortcut, MString::Create(Shortcut));

#define ZAVREK_MODEL_DELEGATE_TARGET                                                                         \
    MModel::Class();                                                                                         \
    type->addBidirectionalAssociate("MModel");

ZAVREK_DEFINE_CLASS(CModelDelegateCommand, "MModelCommand", ZAVREK_NO_FIELDS,
                    type->getBitField()->setBit(TYPE_ISABSTRACT, true);)
ZAVREK_DEFINE_CLASS(CModelEditCommand, "CModelDelegateCommand", ZAVREK_NO_FIELDS,
                    type->getBitField()->setBit(TYPE_ISABSTRACT, true);)
ZAVREK_DEFINE_CLASS(CModelRemove, "CModelEditCommand", ZAVREK_NO_FIELDS,
                    ZAVREK_MODEL_DELEGATE_ATTRIBUTES("Delete", "Del")
                        type->setDecoration(Attribute::UIIcon, MString::Create("/icons/icons/cross.png"));
                    ZAVREK_MODEL_DELEGATE_TARGET)
ZAVREK_DEFINE_CLASS(CModelDuplicate, "CModelEditCommand", ZAVREK_NO_FIELDS,
                    ZAVREK_MODEL_DELEGATE_ATTRIBUTES("Duplicate", "Ctrl+D") ZAVREK_MODEL_DELEGATE_TARGET)
ZAVREK_DEFINE_CLASS(CModelRename, "CModelEditCommand", CRenameCommand_FIELDS,
                    ZAVREK_MODEL_DELEGATE_ATTRIBUTES("Rename", "F2") CRenameCommand::askForNewName(type);
                    ZAVREK_MODEL_DELEGATE_TARGET)
ZAVREK_DEFINE_CLASS(CModelClipboardCommand, "CModelDelegateCommand", ZAVREK_NO_FIELDS,
                    type->getBitField()->setBit(TYPE_ISABSTRACT, true);)
ZAVREK_DEFINE_CLASS(CModelCut, "CModelClipboardCommand", ZAVREK_NO_FIELDS,
                    ZAVREK_MODEL_DELEGATE_ATTRIBUTES("Cut", "Ctrl+X")
                        type->setDecoration(Attribute::UIIcon,
                                            MString::Create("/icons/icons/scissors-blue.png"));
                    ZAVREK_MODEL_DELEGATE_TARGET)
ZAVREK_DEFINE_CLASS(CModelCopy, "CModelClipboardCommand", ZAVREK_NO_FIELDS,
                    ZAVREK_MODEL_DELEGATE_ATTRIBUTES("Copy", "Ctrl+C")
                        type->setDecoration(Attribute::UIIcon,
                                            MString::Create("/icons/icons/blue-document-copy.png"));
                    ZAVREK_MODEL_DELEGATE_TARGET)
ZAVREK_DEFINE_CLASS(CModelPaste, "CModelClipboardCommand", ZAVREK_NO_FIELDS,
                    ZAVREK_MODEL_DELEGATE_ATTRIBUTES("Paste", "Ctrl+V") type->setDecoration(
                        Attribute::UIIcon, MString::Create("/icons/icons/clipboard-paste-document-text.png"));
                    ZAVREK_MODEL_DELEGATE_TARGET)

namespace {

bool acceptsClipboardType(const NCommand::MCommand::Shared& command, const std::shared_ptr<MType>& type)
{
    auto paste = std::dynamic_pointer_cast<CPasteCommand>(command);
    return paste && paste->acceptsItemType(type);
}

} // namespace

// Finding the delegate.

std::shared_ptr<MType> CModelDelegateCommand::getDelegateType()
{
    return NCommand::MModelCommand::Class();
}

MObject::Shared CModelDelegateCommand::findDelegateTarget(const TaskShared& task)
{
    auto context = task ? task->getContext() : nullptr;
    if (!context)
        return getTarget();
    return context->getLastContextItemWithCommand(getDelegateType());
}

CModelDelegateCommand::CommandShared CModelDelegateCommand::makeDelegate(const MObject::Shared& item,
                                                                         const std::shared_ptr<MType>& type)
{
    return MObjectFactory::Singleton()->createCommand(item, type, getModel());
}

CModelDelegateCommand::CommandShared CModelDelegateCommand::keepDelegate(const CommandShared& delegate,
                                                                         const MObject::Shared& item)
{
    if (delegate->getTarget() != item)
        delegate->setTarget(item);
    getPrivateCModelDelegateCommand()->DelegateCommand = delegate;
    return delegate;
}

CModelDelegateCommand::CommandShared CModelDelegateCommand::createDelegateCommand(const TaskShared& task)
{
    auto item = findDelegateTarget(task);
    auto kind = getDelegateType();
    auto itemType = item ? item->getType() : nullptr;
    if (!itemType || !kind)
        return nullptr;
    auto commandType = itemType->getAssociateOfTypeRec(kind);
    if (!commandType)
        return nullptr;
    auto delegate = getDelegateCommand();
    if (!delegate || kind != commandType)
        delegate = makeDelegate(item, commandType);
    if (!delegate)
        return nullptr;
    return keepDelegate(delegate, item);
}

// The run.

CModelDelegateCommand::CommandShared CModelDelegateCommand::gate(const TaskShared& task)
{
    auto target = getTarget();
    auto type = target ? target->getType() : nullptr;
    if (!getModel() || !type || !type->is(MModel::Class()))
        return nullptr;
    return createDelegateCommand(task);
}

bool CModelDelegateCommand::doInitialize(const TaskShared& task)
{
    if (auto delegate = createDelegateCommand(task))
        (void)delegate->initialize(task);
    return true;
}

bool CModelDelegateCommand::doIsActive(const TaskShared& task)
{
    auto delegate = gate(task);
    return delegate && delegate->isActive(task);
}

bool CModelDelegateCommand::doValidate(const TaskShared& task)
{
    auto delegate = gate(task);
    return delegate && delegate->validate(task);
}

bool CModelDelegateCommand::doExecute(const TaskShared& task)
{
    auto delegate = createDelegateCommand(task);
    if (!delegate)
        return false;
    // The delegate's failures are the user's to see.
    return delegate->executeOnBehalfOf(task, getPrivateCModelDelegateCommand()->DelegateTask);
}

// The kinds.

std::shared_ptr<MType> CModelRemove::getDelegateType()
{
    return CRemoveCommand::Class();
}

std::shared_ptr<MType> CModelDuplicate::getDelegateType()
{
    return CDuplicateCommand::Class();
}

std::shared_ptr<MType> CModelRename::getDelegateType()
{
    return CRenameCommand::Class();
}

bool CModelRename::initialize()
{
    CModelEditCommand::initialize();
    setNewName(NProcess::MStringParameter::Create("NewName", ""));
    return true;
}

void CModelRename::handNewName(const CommandShared& delegate) const
{
    auto rename = std::dynamic_pointer_cast<CRenameCommand>(delegate);
    auto name = rename ? rename->getNewName() : nullptr;
    if (name && getNewName())
        name->setValue(getNewName()->getValue());
}

CModelDelegateCommand::CommandShared CModelRename::createDelegateCommand(const TaskShared& task)
{
    auto delegate = CModelEditCommand::createDelegateCommand(task);
    handNewName(delegate);
    return delegate;
}

bool CModelRename::doExecute(const TaskShared& task)
{
    auto delegate = createDelegateCommand(task);
    if (!delegate)
        return false;
    // The delegate's own task offers it its item's current name again as it is made.
    return delegate->executeOnBehalfOf(task, getPrivateCModelDelegateCommand()->DelegateTask,
                                       [&] { handNewName(delegate); });
}

bool CModelRename::doInitialize(const TaskShared& task)
{
    auto delegate = createDelegateCommand(task);
    if (!delegate)
        return true;
    // The delegate offers its item's name as it initialises; the question shows that name.
    (void)delegate->initialize(task);
    auto rename = std::dynamic_pointer_cast<CRenameCommand>(delegate);
    auto offered = rename ? rename->getNewName() : nullptr;
    if (offered && getNewName())
        getNewName()->setValue(offered->getValue());
    return true;
}

std::shared_ptr<MType> CModelCut::getDelegateType()
{
    return CCutCommand::Class();
}

std::shared_ptr<MType> CModelCopy::getDelegateType()
{
    return CCopyCommand::Class();
}

std::shared_ptr<MType> CModelPaste::getDelegateType()
{
    return CPasteCommand::Class();
}

// Paste.

CModelDelegateCommand::CommandShared CModelPaste::createDelegateCommand(const TaskShared& task)
{
    auto item = findDelegateTarget(task);
    auto kind = getDelegateType();
    auto itemType = item ? item->getType() : nullptr;
    if (!itemType || !kind)
        return nullptr;
    auto candidates = itemType->getAssociatesOfTypeRec(kind);
    if (!candidates || candidates->getItemCount() == 0)
        return nullptr;
    auto model = getModel();
    auto clipboard = model ? MClipboard::Cast(model->getClipboard()) : nullptr;
    if (!clipboard || clipboard->getItemCount() == 0)
        return nullptr;
    auto first = clipboard->getItem(0);
    auto object = first ? first->getObject() : nullptr;
    auto clipboardType = object ? object->getType() : nullptr;
    if (!clipboardType)
        return nullptr;

    auto held = getDelegateCommand();
    for (const auto& candidate : candidates->getItems()) {
        if (!candidate)
            continue;
        if (held && kind == candidate && acceptsClipboardType(held, clipboardType))
            break;
        held = makeDelegate(item, candidate);
        if (held && acceptsClipboardType(held, clipboardType))
            break;
    }
    if (!held || !acceptsClipboardType(held, clipboardType))
        return nullptr;
    // Kept quietly: the actions that watch this command need not hear of the choice.
    const bool notify = notifyObservers();
    setNotifyObservers(false);
    keepDelegate(held, item);
    setNotifyObservers(notify);
    return held;
}

} // namespace NModel
