/*
 * Implements the commands that create, switch, reset, move, rename, remove, duplicate and pass
 * through the clipboard the operations of a model. They find their data by following an operation
 * to its sequence, from there to the model item that holds it, and on to the model; the
 * OperationEditing helpers make these steps and tolerate null on the way. Edits to the model run
 * between the begin and end of a transaction, so checks that can fail early come before it opens.
 * Copy and cut fill the clipboard that paste later reads, and paste inserts duplicates of what it
 * finds there.
 */
#include "Command/COperationCommands.h"

#include "Command/CommandTypeSupport.h"

#include "Core/File.h"
#include "Model/IClipboard.h"
#include "Model/MDocument.h"
#include "Model/MModel.h"
#include "Model/MModelContext.h"
#include "Model/MModelItem.h"
#include "Process/MOperationDescriptor.h"
#include "Process/MOperationSequence.h"
#include "Process/MParameterVector.h"
#include "Process/MTask.h"
#include "Reflection/AttributeKeys.h"
#include "Reflection/ClassDefinition.h"
#include "Reflection/MObjectVector.h"

#include <algorithm>

namespace NProcess {

using NReflection::MBoolean;
using NReflection::MObjectVector;
using NReflection::MString;
using NReflection::MType;

using NCommand::decorateType;
using NCommand::flagType;
using NCommand::labelType;
namespace CommandAttribute = NReflection::Attribute;

// FileParameter and DirParameter are marked as references because they point at parameters of the
// created operation, which doInitialize picks out; the command has no values of its own in them.
ZAVREK_DEFINE_CLASS(CCreateOperation, "MModelCommand", CCreateOperation_FIELDS,
                    labelType(type, "Apply", "Apply");
                    flagType(type, CommandAttribute::ConstraintDefault);
                    flagType(type, CommandAttribute::UIHidden);
                    type->getFieldDef("FileParameter")->setIsReferenceValue(true);
                    type->getFieldDef("DirParameter")->setIsReferenceValue(true);
                    decorateType(type, CommandAttribute::UIInputWidget, "WCommandWidget");
                    flagType(type, CommandAttribute::UIHidden);
                    type->addBidirectionalAssociate(NProcess::MOperationDescriptor::Class());)

ZAVREK_DEFINE_CLASS(CEnableOperation, "CCheckableCommand", ZAVREK_NO_FIELDS,
                    decorateType(type, CommandAttribute::UIAction, "WCheckableAction");
                    labelType(type, "Enable", "Enable");
                    type->addBidirectionalAssociate(NProcess::MOperation::Class());)

ZAVREK_DEFINE_CLASS(CLockOperation, "CCheckableCommand", ZAVREK_NO_FIELDS,
                    decorateType(type, CommandAttribute::UIAction, "WCheckableAction");
                    labelType(type, "Lock", "Lock");
                    decorateType(type, CommandAttribute::UIIcon, ":/icons/icons/lock.png");
                    decorateType(type, CommandAttribute::UIIconOff, ":/icons/icons/lock-unlock.png");)

ZAVREK_DEFINE_CLASS(CResetOperation, "MModelCommand", ZAVREK_NO_FIELDS,
                    decorateType(type, CommandAttribute::UIAction, "WAction");
                    labelType(type, "Reset to Default", "Reset to Default");
                    decorateType(type, CommandAttribute::UIIcon, "/icons/icons/arrow-circle-135.png");
                    type->addBidirectionalAssociate(NProcess::MOperation::Class());)

ZAVREK_DEFINE_CLASS(CMoveOperation, "MModelCommand", CMoveOperation_FIELDS,
                    decorateType(type, CommandAttribute::UIAction, "WAction");
                    labelType(type, "Move operation", "Move Operation");
                    flagType(type, CommandAttribute::UIHidden);
                    type->addBidirectionalAssociate(NProcess::MOperationSequence::Class());)

// Cut, copy, paste, duplicate and rename of an operation take no keys: the project's generic commands hold
// them and hand the work here.
ZAVREK_DEFINE_CLASS(CCutOperation, "CCutCommand", ZAVREK_NO_FIELDS, labelType(type, "Cut", "Cut");
                    decorateType(type, CommandAttribute::UIIcon, "/icons/icons/scissors-blue.png");
                    type->addBidirectionalAssociate(NProcess::MOperation::Class());)

ZAVREK_DEFINE_CLASS(CRemoveOperation, "CRemoveCommand", ZAVREK_NO_FIELDS, labelType(type, "Delete", "Delete");
                    decorateType(type, CommandAttribute::UIIcon, "/icons/icons/cross-script.png");
                    type->addBidirectionalAssociate(NProcess::MOperation::Class());)

ZAVREK_DEFINE_CLASS(CDuplicateOperation, "CDuplicateCommand", ZAVREK_NO_FIELDS,
                    labelType(type, "Duplicate", "Duplicate");
                    type->addBidirectionalAssociate(NProcess::MOperation::Class());)

ZAVREK_DEFINE_CLASS(CRenameOperation, "CRenameCommand", ZAVREK_NO_FIELDS,
                    NModel::CRenameCommand::askForNewName(type);
                    labelType(type, "Rename", "Rename");
                    type->addBidirectionalAssociate(NProcess::MOperation::Class());)

namespace OperationEditing {

MOperationSequence::Shared sequenceOf(const MOperation::Shared& operation)
{
    return operation ? operation->getOperationSequence() : nullptr;
}

// The result is null when the sequence belongs to something other than a model item, so modelOf
// yields null for such a sequence too, and commands that need a model have to allow for that.
std::shared_ptr<NModel::MModelItem> itemOf(const MOperationSequence::Shared& sequence)
{
    return sequence ? std::dynamic_pointer_cast<NModel::MModelItem>(sequence->getModelItem()) : nullptr;
}

std::shared_ptr<NModel::MModel> modelOf(const MOperationSequence::Shared& sequence)
{
    auto item = itemOf(sequence);
    return item ? item->getModel() : nullptr;
}

// Tests the reflected type of the object. Null for the object, its type or the type asked about
// counts as no match, so callers can test a target first and cast it afterwards in the same
// condition.
bool isA(const NReflection::MObject::Shared& object, const std::shared_ptr<MType>& type)
{
    auto own = object ? object->getType() : nullptr;
    return own && type && own->is(type);
}

std::shared_ptr<MOperationVector> operationsOf(const MOperationSequence::Shared& sequence)
{
    return sequence ? sequence->getOperations() : nullptr;
}

// Tells whether the operation is really among the operations of the sequence, which is more than
// its sequence pointer says. The clipboard and duplicate commands use it to pass over selected
// items that are not.
bool holds(const MOperationSequence::Shared& sequence, const NReflection::MObject::Shared& operation)
{
    auto operations = operationsOf(sequence);
    return operation && operations && operations->containsItem(operation);
}

} // namespace OperationEditing

// Adds TargetItem to the keys the base class already treats as weak; the other keys keep their
// inherited answer.
bool CCreateOperation::isWeakItem(const std::string& key)
{
    return key == "TargetItem" || NCommand::MModelCommand::isWeakItem(key);
}

// Prepares a new operation from the descriptor before the user is asked for anything. If the
// descriptor makes none, this still succeeds, and doExecute reports the lack of an operation.
bool CCreateOperation::doInitialize(const TaskShared&)
{
    auto descriptor = getTargetObject<MOperationDescriptor>();
    if (!descriptor)
        return false;
    // Cleared first, so that parameters of an operation prepared earlier cannot remain when the
    // new one has no file or folder parameter.
    setDirParameter(nullptr);
    setFileParameter(nullptr);
    auto operation = descriptor->createOperation();
    if (operation) {
        auto files = operation->getParameters(MFileParameter::Class());
        // Only the first file parameter, and below it the first folder parameter, is offered for
        // input. The request flag is set on the operation's own parameter, so what is entered
        // there is already in the operation when it gets added.
        if (auto file = files ? MFileParameter::Cast(files->getItem(0)) : nullptr) {
            setFileParameter(file);
            file->setRequestFileOpenValue(true);
        }
        auto dirs = operation->getParameters(MDirectoryParameter::Class());
        if (auto dir = dirs ? MDirectoryParameter::Cast(dirs->getItem(0)) : nullptr) {
            setDirParameter(dir);
            dir->setRequestDirOpenValue(true);
        }
    }
    setCreatedOperation(operation);
    return true;
}

bool CCreateOperation::doIsActive(const TaskShared&)
{
    auto descriptor = getTargetObject<MOperationDescriptor>();
    return descriptor && descriptor->getOperationLibrary() && getModel() && getTargetItem();
}

bool CCreateOperation::doValidate(const TaskShared& task)
{
    if (!doIsActive(task))
        return false;
    // The descriptor can be used without a check because doIsActive has just required it, along
    // with its library, the model and the target item.
    auto type = getTargetObject<MOperationDescriptor>()->getOperationTypeObject();
    auto item = getTargetItem();
    // A model item decides itself which operation types it accepts, while an operation leaves that
    // to its list of sub-operations and refuses if it has none. A target of another kind is
    // refused.
    if (OperationEditing::isA(item, NModel::MModelItem::Class()))
        return NModel::MModelItem::Cast(item)->acceptsOperationType(type);
    if (OperationEditing::isA(item, MOperation::Class())) {
        auto sub = MOperation::Cast(item)->getSubOperations();
        return sub && sub->acceptsOperationType(type);
    }
    return false;
}

bool CCreateOperation::doExecute(const TaskShared& task)
{
    auto operation = getCreatedOperation();
    if (!operation) {
        if (task)
            task->addWarning("No operation selected");
        return false;
    }
    auto item = getTargetItem();
    if (!item) {
        if (task)
            task->addWarning("No target item selected");
        return false;
    }
    auto file = getFileParameter();
    auto dir = getDirParameter();
    // The user gave no file or folder for the operation.
    if (file && file->getValue().empty())
        return false;
    // The file parameter takes precedence: when an operation has both, an empty folder does not
    // stop it, and the name below comes from the file.
    if (!file && dir && dir->getValue().empty())
        return false;
    if (file)
        operation->setNameValue(NCore::File::getFileStem(file->getValue()));
    else if (dir)
        operation->setNameValue(NCore::File::getFileStem(dir->getValue()));

    auto model = getModel();
    beginTransactionOn(model);
    // The command gives up its ownership of the operation before the target item takes it over.
    operation->unsetOwner(This());
    bool added = false;
    // A model item is asked for its consent again here, since the operation itself can now be
    // tested and not just its type. For a parent operation the result of addSubOperation alone
    // decides.
    if (auto modelItem = std::dynamic_pointer_cast<NModel::MModelItem>(item))
        added = modelItem->acceptsOperation(operation) && modelItem->addOperation(operation);
    else if (auto parent = std::dynamic_pointer_cast<MOperation>(item))
        added = parent->addSubOperation(operation);
    // Initialized only once it has its place, and still inside the transaction, so that changes
    // made by it belong to the same step as the addition.
    if (added)
        (void)operation->initialize(TaskShared());
    // Closed before the result is looked at, so a refused addition does not leave the transaction
    // open.
    endTransactionOn(model);
    if (!added) {
        if (task)
            task->addWarning("The operation could not be added");
        return false;
    }
    // The operation now belongs to the model, so the command lets go of it and its parameters.
    // Executing again without a new doInitialize then ends in the warning about a missing
    // operation instead of adding the same one twice.
    setDirParameter(nullptr);
    setFileParameter(nullptr);
    setCreatedOperation(nullptr);
    return true;
}

namespace {

// A target operation in a sequence of a model: what enable, reset and remove need.
bool operationInModel(const MOperation::Shared& operation)
{
    return operation && OperationEditing::modelOf(OperationEditing::sequenceOf(operation));
}

// Switching an operation off, on or locking it changes the picture as any edit does: one undo step, which
// cuts off what was undone before.
template <class Write>
void inOneStep(const NCommand::MCommand* command, const MOperation::Shared& operation, const Write& write)
{
    // The variable is not used again: its lifetime, up to the end of this function, is what
    // encloses the write. The write must therefore stay in this scope.
    NCommand::MModelTransaction edit(OperationEditing::modelOf(OperationEditing::sequenceOf(operation)),
                                     command);
    write(*operation);
}

} // namespace

bool CEnableOperation::getState()
{
    auto operation = getTargetObject<MOperation>();
    return operation && operation->getEnabledValue();
}

// Without a target nothing is written. The state is stored as a new MBoolean object through the
// setter, inside the transaction that inOneStep opens.
void CEnableOperation::setState(bool state)
{
    if (auto operation = getTargetObject<MOperation>())
        inOneStep(this, operation,
                  [state](MOperation& target) { target.setEnabled(MBoolean::Create(state)); });
}

bool CEnableOperation::doIsActive(const TaskShared&)
{
    return operationInModel(getTargetObject<MOperation>());
}

bool CEnableOperation::doValidate(const TaskShared& task)
{
    return doIsActive(task);
}

bool CEnableOperation::doExecute(const TaskShared& task)
{
    // The setter ignores a missing target silently, so it is checked here to have the command fail
    // with a warning rather than report success.
    if (!getTargetObject<MOperation>()) {
        if (task)
            task->addWarning("Select the operation to enable");
        return false;
    }
    toggleState();
    return true;
}

bool CLockOperation::getState()
{
    auto operation = getTargetObject<MOperation>();
    return operation && operation->getLockedValue();
}

void CLockOperation::setState(bool state)
{
    if (auto operation = getTargetObject<MOperation>())
        inOneStep(this, operation,
                  [state](MOperation& target) { target.setLocked(MBoolean::Create(state)); });
}

// Fails without a warning when there is no target, unlike the enable command. The toggle itself
// goes through the getState and setState above, so locking is an undoable step as well.
bool CLockOperation::doExecute(const TaskShared&)
{
    if (!getTargetObject<MOperation>())
        return false;
    toggleState();
    return true;
}

bool CResetOperation::doIsActive(const TaskShared&)
{
    return operationInModel(getTargetObject<MOperation>());
}

bool CResetOperation::doValidate(const TaskShared& task)
{
    return doIsActive(task);
}

// Every parameter changes: one transaction keeps the reset one step of undo and redo.
bool CResetOperation::doExecute(const TaskShared& task)
{
    auto operation = getTargetObject<MOperation>();
    if (!operation) {
        if (task)
            task->addWarning("Select the operation to reset");
        return false;
    }
    // The transaction belongs on the model that holds the operation; the command's own model is
    // the fallback for an operation whose sequence leads to none. The variable has the general
    // object type so that it can take either.
    NReflection::MObject::Shared model = OperationEditing::modelOf(OperationEditing::sequenceOf(operation));
    if (!model)
        model = getModel();
    beginTransactionOn(model);
    (void)operation->resetToDefault();
    endTransactionOn(model);
    return true;
}

bool CMoveOperation::doIsActive(const TaskShared&)
{
    return getTargetObject<MOperationSequence>() && getModel();
}

bool CMoveOperation::doValidate(const TaskShared& task)
{
    // The indexes are tested as objects, so a position of 0 is valid and only an index that was
    // never given is refused.
    return doIsActive(task) && getFromIndex() && getToIndex();
}

bool CMoveOperation::doExecute(const TaskShared&)
{
    auto sequence = getTargetObject<MOperationSequence>();
    if (!sequence || !getFromIndex() || !getToIndex())
        return false;
    const uint64_t from = getFromIndexValue();
    uint64_t to = getToIndexValue();
    // Leaving before the transaction opens keeps a move to the same place from adding an undo
    // step.
    if (from == to)
        return true;
    NReflection::MObject::Shared model = OperationEditing::modelOf(sequence);
    if (!model)
        model = getModel();
    beginTransactionOn(model);
    auto operations = sequence->getOperations();
    // Since from lies below the count, the sequence has at least one operation and the count minus
    // 1 cannot wrap around. With 4 operations, a move from 1 to 9 becomes one from 1 to 3, while a
    // move from 3 to 9 also ends at 3 and is dropped by the second comparison. A from beyond the
    // end moves nothing.
    if (operations && from < operations->getItemCount()) {
        // Counted in the sequence without the operation; a place past its end is its end, never a gap.
        to = std::min<uint64_t>(to, operations->getItemCount() - 1);
        if (from != to)
            (void)operations->move(from, to);
    }
    endTransactionOn(model);
    return true;
}

// Offers the current name as the starting text of the question. Without a target or a name
// parameter nothing is filled in, and the command still initializes.
bool CRenameOperation::doInitialize(const TaskShared&)
{
    auto target = getTargetObject<NReflection::MEntity>();
    if (auto name = getNewName())
        if (target)
            name->setValue(target->getNameValue());
    return true;
}

bool CRenameOperation::doIsActive(const TaskShared&)
{
    return static_cast<bool>(getTarget());
}

// Stricter than the activity check: a target alone makes the command active, but running it also
// takes a model to open the transaction on.
bool CRenameOperation::doValidate(const TaskShared&)
{
    return getModel() && getTarget();
}

bool CRenameOperation::doExecute(const TaskShared&)
{
    auto target = getTargetObject<NReflection::MEntity>();
    if (!target)
        return false;
    auto name = getNewName();
    auto model = getModel();
    beginTransactionOn(model);
    // A missing name parameter is passed on as an empty string, so how an empty name is treated is
    // left to the inherited rename.
    rename(*target, name ? name->getValue() : std::string());
    endTransactionOn(model);
    return true;
}

// Needs a sequence to remove from and the command's own model, which doExecute opens its
// transaction on.
bool CRemoveOperation::doIsActive(const TaskShared&)
{
    auto operation = getTargetObject<MOperation>();
    return operation && OperationEditing::sequenceOf(operation) && getModel();
}

bool CRemoveOperation::doValidate(const TaskShared& task)
{
    return doIsActive(task);
}

bool CRemoveOperation::doExecute(const TaskShared& task)
{
    auto operation = getTargetObject<MOperation>();
    if (!operation) {
        if (task)
            task->addWarning("Select the operation to remove");
        return false;
    }
    // Fetched before the transaction opens, so an operation outside any sequence ends the command
    // without touching the model.
    auto operations = OperationEditing::operationsOf(OperationEditing::sequenceOf(operation));
    if (!operations)
        return false;
    auto model = getModel();
    beginTransactionOn(model);
    (void)operations->removeItemValue(operation);
    endTransactionOn(model);
    return true;
}

// Activity and validation are the same test here, so the command is not offered when the running
// task's context has no operations to duplicate.
bool CDuplicateOperation::doIsActive(const TaskShared& task)
{
    return doValidate(task);
}

bool CDuplicateOperation::doValidate(const TaskShared& task)
{
    auto operation = getTargetObject<MOperation>();
    return operation && OperationEditing::isA(operation, MOperation::Class()) &&
           OperationEditing::sequenceOf(operation) && getContextOperations(task);
}

bool CDuplicateOperation::doExecute(const TaskShared& task)
{
    auto selected = getContextOperations(task);
    if (!selected) {
        if (task)
            task->addWarning("Select the operation to duplicate");
        return false;
    }
    auto target = getTargetObject<MOperation>();
    auto sequence = OperationEditing::sequenceOf(target);
    auto operations = OperationEditing::operationsOf(sequence);
    if (!operations)
        return false;
    // As in reset, the model that holds the sequence is preferred and the command's own is the
    // fallback.
    NReflection::MObject::Shared model = OperationEditing::modelOf(sequence);
    if (!model)
        model = getModel();
    beginTransactionOn(model);
    for (const auto& item : selected->getItems()) {
        // Only selected operations from the target's own sequence are duplicated; those selected
        // elsewhere are passed over.
        if (!OperationEditing::holds(sequence, item))
            continue;
        uint64_t position = 0;
        // The place is looked up anew for each copy, and each goes directly behind the target. In
        // a sequence A, B, C with target A and A, B selected, the first copy gives A, A', B, C and
        // the second A, B', A', B, C.
        if (!operations->findIndex(target, position))
            continue;
        auto copy = MOperation::Cast(item->duplicate(true));
        if (!copy)
            continue;
        // The copy learns its sequence and index before it enters the list, so it is already
        // complete when the insertion takes place.
        copy->setOperationSequence(sequence);
        copy->setIndexValue(position + 1);
        (void)operations->insertItem(position + 1, copy);
    }
    endTransactionOn(model);
    return true;
}

bool CCutOperation::doIsActive(const TaskShared& task)
{
    return doValidate(task);
}

bool CCutOperation::doValidate(const TaskShared& task)
{
    auto target = getTarget();
    // The order of the conditions matters: the target is cast and its sequence asked for only
    // after isA has confirmed that it is an operation.
    return getModel() && OperationEditing::isA(target, MOperation::Class()) &&
           OperationEditing::sequenceOf(MOperation::Cast(target)) && getContextOperations(task);
}

bool CCutOperation::doExecute(const TaskShared& task)
{
    auto selected = getContextOperations(task);
    if (!selected) {
        if (task)
            task->addWarning("Select the operations to cut");
        return false;
    }
    auto* clipboard = getClipboard();
    if (!clipboard)
        return false;
    auto targetOperations =
        OperationEditing::operationsOf(OperationEditing::sequenceOf(getTargetObject<MOperation>()));
    auto model = getModel();
    beginTransactionOn(model);
    // Emptied only after the selection and the clipboard have been checked, so a cut that cannot
    // start leaves the earlier clipboard contents alone.
    clipboard->clearClipboard();
    for (const auto& item : selected->getItems()) {
        auto operation = MOperation::Cast(item);
        if (!operation || !OperationEditing::holds(OperationEditing::sequenceOf(operation), operation))
            continue;
        // Handed to the clipboard before the removal, while the operation is still part of its
        // sequence.
        clipboard->addCutObject(operation);
        if (targetOperations)
            (void)targetOperations->removeItemValue(operation);
    }
    endTransactionOn(model);
    return true;
}

} // namespace NProcess

namespace NModel {

using NProcess::MOperation;
using NReflection::MString;
namespace OperationEditing = NProcess::OperationEditing;
namespace CommandAttribute = NReflection::Attribute;

ZAVREK_DEFINE_CLASS(CCopyOperation, "CCopyCommand", ZAVREK_NO_FIELDS,
                    type->setDecoration(CommandAttribute::InfoLabel, MString::Create("Copy"));
                    type->setDecoration(CommandAttribute::InfoDescription, MString::Create("Copy"));
                    type->setDecoration(CommandAttribute::UIIcon,
                                        MString::Create("/icons/icons/blue-document-copy.png"));
                    type->addBidirectionalAssociate(NProcess::MOperation::Class());)

ZAVREK_DEFINE_CLASS(CPasteOperation, "CPasteCommand", ZAVREK_NO_FIELDS,
                    type->setDecoration(CommandAttribute::InfoLabel, MString::Create("Paste"));
                    type->setDecoration(CommandAttribute::InfoDescription, MString::Create("Paste"));
                    type->setDecoration(CommandAttribute::UIIcon,
                                        MString::Create("/icons/icons/clipboard-paste-document-text.png"));
                    type->addBidirectionalAssociate(NModel::MDocument::Class());
                    type->addBidirectionalAssociate(NProcess::MOperation::Class());)

// Unlike cut and duplicate, which read the running task's context, copy reads the model's own selection.
std::shared_ptr<NReflection::MObjectVector>
CCopyOperation::getSelectedOperations(const TaskShared& task) const
{
    // A running task with a context is required even though the selection is then read from the
    // command's own context.
    if (!task || !task->getContext())
        return nullptr;
    auto context = getContext();
    auto operations = context ? context->findContextItems(MOperation::Class()) : nullptr;
    // An empty selection is turned into null, so validation and execution need only test the
    // pointer.
    return operations && operations->getItemCount() > 0 ? operations : nullptr;
}

bool CCopyOperation::doIsActive(const TaskShared& task)
{
    return doValidate(task);
}

bool CCopyOperation::doValidate(const TaskShared& task)
{
    auto target = getTarget();
    return getModel() && OperationEditing::isA(target, MOperation::Class()) &&
           OperationEditing::sequenceOf(MOperation::Cast(target)) && getSelectedOperations(task);
}

bool CCopyOperation::doExecute(const TaskShared& task)
{
    auto selected = getSelectedOperations(task);
    if (!selected) {
        if (task)
            task->addWarning("Select the operations to copy");
        return false;
    }
    auto* clipboard = getClipboard();
    if (!clipboard)
        return false;
    auto model = getModel();
    beginTransactionOn(model);
    // The earlier contents go first, so a later paste finds only this selection. The operations
    // themselves stay in their sequences.
    clipboard->clearClipboard();
    for (const auto& item : selected->getItems()) {
        auto operation = MOperation::Cast(item);
        if (operation && OperationEditing::holds(OperationEditing::sequenceOf(operation), operation))
            clipboard->addCopiedObject(operation);
    }
    endTransactionOn(model);
    return true;
}

bool CPasteOperation::acceptsItemType(const std::shared_ptr<NReflection::MType>& type)
{
    return type && type->is(MOperation::Class());
}

namespace {

// Where pasted operations go: the model item that takes them and the sequence they join. Either
// may be null, and doExecute pastes only when both are there.
struct PastePlace
{
    std::shared_ptr<MModelItem> item;
    std::shared_ptr<NProcess::MOperationSequence> sequence;
};

PastePlace pastePlaceOf(const NCommand::MModelCommand& command, const NProcess::MRunnable::TaskShared& task)
{
    // An operation in the context takes precedence over a document: the paste goes into the
    // sequence that operation belongs to. Only without one is the document's own sequence used,
    // and with neither both members stay null.
    if (auto operation = command.getContextOperation(task)) {
        auto sequence = OperationEditing::sequenceOf(operation);
        return {NProcess::OperationEditing::itemOf(sequence), sequence};
    }
    if (auto document = command.getContextDocument(task))
        return {document, document->getOperationSequence()};
    return {};
}

} // namespace

bool CPasteOperation::doIsActive(const TaskShared& task)
{
    return doValidate(task);
}

bool CPasteOperation::doValidate(const TaskShared& task)
{
    // The clipboard is asked for only when there is a model, so a missing model and a missing
    // clipboard are refused by the same test.
    auto* clipboard = getModel() ? getClipboard() : nullptr;
    if (!clipboard || clipboard->getClipboardObjectsOfType(MOperation::Class()).empty())
        return false;
    // Checks only that the context names a document or an operation. Whether that leads to an item
    // and a sequence is settled in doExecute.
    return getContextDocument(task) || getContextOperation(task);
}

bool CPasteOperation::doExecute(const TaskShared& task)
{
    const auto place = pastePlaceOf(*this, task);
    auto* clipboard = getClipboard();
    if (!place.item || !place.sequence || !clipboard)
        return false;
    auto model = getModel();
    beginTransactionOn(model);
    for (const auto& object : clipboard->getClipboardObjectsOfType(MOperation::Class())) {
        // A duplicate is inserted, never the clipboard's own object, so the same contents can be
        // pasted repeatedly. A null object gives no copy, and copies the item does not accept are
        // skipped while the rest go on.
        auto copy = MOperation::Cast(object ? object->duplicate(true) : nullptr);
        if (!copy || !place.item->acceptsOperation(copy))
            continue;
        copy->setOperationSequence(place.sequence);
        // The count is read again for each copy and serves as the index behind the last operation:
        // with 3 operations present, the first copy gets 3 and, once that one has been added, the
        // next gets 4.
        copy->setIndexValue(place.sequence->getOperationCount());
        (void)place.item->addOperation(copy);
    }
    endTransactionOn(model);
    return true;
}

} // namespace NModel
