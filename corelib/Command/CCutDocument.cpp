#include "Command/CCutDocument.h"

#include "Model/MClipboard.h"
#include "Model/MDocumentComposition.h"
#include "Model/MModel.h"
#include "Process/MTask.h"
#include "Reflection/AttributeKeys.h"
#include "Reflection/ClassDefinition.h"
#include "Reflection/MContext.h"
#include "Reflection/MObjectVector.h"

namespace NModel {

using namespace NReflection;

// No keys of their own: the project's generic Cut, Copy, Paste and Duplicate hold them and hand the work
// to these.
#define ZAVREK_DOCUMENT_CLIPBOARD_TYPE(Label)                                                                \
    type->setDecoration(Attribute::InfoLabel, MString::Create(Label));                                       \
    type->setDecoration(Attribute::InfoDescription, MString::Create(Label));                                 \
    MDocument::Class();                                                                                      \
    type->addBidirectionalAssociate("MDocument");

ZAVREK_DEFINE_CLASS(CCutDocument, "CCutCommand", ZAVREK_NO_FIELDS,
                    ZAVREK_DOCUMENT_CLIPBOARD_TYPE("Cut")
                        type->setDecoration(Attribute::UIIcon,
                                            MString::Create("/icons/icons/scissors-blue.png"));)
ZAVREK_DEFINE_CLASS(CCopyDocument, "CCopyCommand", ZAVREK_NO_FIELDS,
                    ZAVREK_DOCUMENT_CLIPBOARD_TYPE("Copy")
                        type->setDecoration(Attribute::UIIcon,
                                            MString::Create("/icons/icons/blue-document-copy.png"));)
ZAVREK_DEFINE_CLASS(CPasteDocument, "CPasteCommand", ZAVREK_NO_FIELDS,
                    ZAVREK_DOCUMENT_CLIPBOARD_TYPE("Paste") type->setDecoration(
                        Attribute::UIIcon,
                        MString::Create("/icons/icons/clipboard-paste-document-text.png"));)
ZAVREK_DEFINE_CLASS(CDuplicateDocument, "CDuplicateCommand", ZAVREK_NO_FIELDS,
                    ZAVREK_DOCUMENT_CLIPBOARD_TYPE("Duplicate"))

namespace {

std::shared_ptr<MClipboard> clipboardOf(const NCommand::MModelCommand& command)
{
    auto model = command.getModel();
    return model ? MClipboard::Cast(model->getClipboard()) : nullptr;
}

// Cut and copy act on the target's assembly and the selected documents.
bool canCutOrCopy(const CClipboardCommand& command, const NCommand::MCommand::TaskShared& task)
{
    return command.getModel() && command.getTargetObject<MDocument>() && command.getTargetAssembly() &&
           CClipboardCommand::getContextDocuments(task);
}

// Puts the composition item of every selected document of the assembly on the clipboard; a cut takes
// each item out of the composition once it lies there.
void putOnClipboard(const std::shared_ptr<MObjectVector>& documents,
                    const std::shared_ptr<MDocumentAssembly>& assembly,
                    const std::shared_ptr<MDocumentComposition>& composition,
                    const std::shared_ptr<MClipboard>& clipboard, bool cut)
{
    clipboard->clear();
    for (const auto& object : documents->getItems()) {
        auto document = MDocument::Cast(object);
        auto own = assembly->getDocuments();
        if (!document || !own || !own->containsItem(document))
            continue;
        auto item = composition->getCompositionItemFromDocument(document);
        if (!item)
            continue;
        if (cut) {
            clipboard->addCutItem(item);
            composition->removeCompositionItem(item);
        } else {
            clipboard->addItem(item);
        }
    }
}

void bindSequence(const std::shared_ptr<MModelItem>& item,
                  const std::shared_ptr<MOperationSequence>& sequence)
{
    if (!sequence)
        return;
    sequence->setModelItem(item);
    if (auto operations = sequence->getOperations())
        for (const auto& operation : operations->getItems())
            if (operation)
                operation->setOperationSequence(sequence);
}

} // namespace

// Copies.

bool CClipboardCommand::insertCompositionItemCopy(const std::shared_ptr<MCompositionItem>& item,
                                                  const std::shared_ptr<MDocumentAssembly>& targetAssembly,
                                                  const std::shared_ptr<MDocument>& contextDocument)
{
    auto composition = targetAssembly ? targetAssembly->getComposition() : nullptr;
    if (!item || !composition)
        return false;
    const int32_t position = contextDocument ? targetAssembly->findDocumentIndex(contextDocument) : -1;
    auto copies = duplicateDocuments(item->getDocuments());
    for (uint64_t key = 0; key < copies->getItemCount(); ++key) {
        auto assembly = composition->getAssembly(key);
        auto copy = copies->getItem(key);
        if (!assembly || !copy)
            continue;
        // A position past the end of a shorter assembly appends: an assembly holds no empty entries.
        if (position < 0)
            assembly->addDocument(copy);
        else
            assembly->insertDocument(static_cast<uint64_t>(position) + 1, copy);
    }
    return true;
}

std::shared_ptr<MDocumentVector>
CClipboardCommand::duplicateDocuments(const std::shared_ptr<MDocumentVector>& documents)
{
    auto copies = MDocumentVector::Create();
    for (uint64_t i = 0; documents && i < documents->getItemCount(); ++i)
        copies->setItem(i, duplicateDocument(documents->getItem(i)));
    return copies;
}

std::shared_ptr<MDocument> CClipboardCommand::duplicateDocument(const std::shared_ptr<MDocument>& document)
{
    auto copy = document ? MDocument::Cast(document->duplicate(true)) : nullptr;
    if (!copy)
        return nullptr;
    bindSequence(copy, copy->getOperationSequence());
    bindSequence(copy, copy->getTransformOperations());
    return copy;
}

// Cut.

bool CCutDocument::doIsActive(const TaskShared& task)
{
    return doValidate(task);
}

bool CCutDocument::doValidate(const TaskShared& task)
{
    return canCutOrCopy(*this, task) && clipboardOf(*this);
}

bool CCutDocument::doExecute(const TaskShared& task)
{
    auto documents = getContextDocuments(task);
    if (!documents) {
        if (task)
            task->addWarning("Select the documents to delete");
        return false;
    }
    auto assembly = getTargetAssembly();
    auto composition = assembly ? assembly->getComposition() : nullptr;
    auto clipboard = clipboardOf(*this);
    if (!composition || !clipboard)
        return false;
    NCommand::MModelTransaction transaction(getModel(), this);
    putOnClipboard(documents, assembly, composition, clipboard, true);
    return true;
}

// Copy.

bool CCopyDocument::doIsActive(const TaskShared& task)
{
    return doValidate(task);
}

bool CCopyDocument::doValidate(const TaskShared& task)
{
    return canCutOrCopy(*this, task) && clipboardOf(*this);
}

bool CCopyDocument::doExecute(const TaskShared& task)
{
    auto documents = getContextDocuments(task);
    if (!documents) {
        if (task)
            task->addWarning("Select the documents to copy");
        return false;
    }
    auto assembly = getTargetAssembly();
    auto composition = assembly ? assembly->getComposition() : nullptr;
    if (!composition) {
        if (task)
            task->addWarning("No composition selected");
        return false;
    }
    auto clipboard = clipboardOf(*this);
    if (!clipboard)
        return false;
    NCommand::MModelTransaction transaction(getModel(), this);
    putOnClipboard(documents, assembly, composition, clipboard, false);
    return true;
}

// Paste.

bool CPasteDocument::acceptsItemType(const std::shared_ptr<MType>& type)
{
    return type && type->is(MCompositionItem::Class());
}

std::shared_ptr<MDocumentAssembly> CPasteDocument::getContextAssembly(const TaskShared& task) const
{
    auto context = task ? task->getContext() : nullptr;
    return context ? MDocumentAssembly::Cast(context->getLastContextItemOfType(MDocumentAssembly::Class()))
                   : nullptr;
}

bool CPasteDocument::doIsActive(const TaskShared& task)
{
    return doValidate(task);
}

bool CPasteDocument::doValidate(const TaskShared& task)
{
    auto clipboard = clipboardOf(*this);
    if (!getModel() || !clipboard ||
        clipboard->getClipboardItemsOfType(MCompositionItem::Class())->getItemCount() == 0)
        return false;
    return getContextAssembly(task) || getContextDocument(task);
}

bool CPasteDocument::doExecute(const TaskShared& task)
{
    auto document = getContextDocument(task);
    auto assembly = document ? document->getDocumentAssembly() : getContextAssembly(task);
    auto clipboard = clipboardOf(*this);
    if (!assembly || !clipboard)
        return false;
    NCommand::MModelTransaction transaction(getModel(), this);
    auto items = clipboard->getClipboardItemsOfType(MCompositionItem::Class());
    for (const auto& entry : items->getItems()) {
        auto item = entry ? MCompositionItem::Cast(entry->getObject()) : nullptr;
        if (item)
            insertCompositionItemCopy(item, assembly, document);
    }
    return true;
}

// Duplicate.

bool CDuplicateDocument::doIsActive(const TaskShared& task)
{
    return doValidate(task);
}

bool CDuplicateDocument::doValidate(const TaskShared& task)
{
    return hasDocumentSelection(task);
}

bool CDuplicateDocument::doExecute(const TaskShared& task)
{
    auto document = getContextDocument(task);
    if (!document) {
        if (task)
            task->addWarning("Select the document to duplicate");
        return false;
    }
    auto assembly = document->getDocumentAssembly();
    if (!assembly) {
        if (task)
            task->addWarning("No document assembly selected");
        return false;
    }
    const int32_t position = assembly->findDocumentIndex(document);
    auto targetAssembly = getTargetAssembly();
    auto composition = targetAssembly ? targetAssembly->getComposition() : nullptr;
    if (position < 0 || !composition)
        return false;
    auto item = MCompositionItem::Create(composition, static_cast<uint64_t>(position));
    NCommand::MModelTransaction transaction(getModel(), this);
    return insertCompositionItemCopy(item, assembly, document);
}

} // namespace NModel
