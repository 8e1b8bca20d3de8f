/*
 * Commands that rename, delete and move parts of a model, together with the selection helpers that
 * CClipboardCommand supplies. Each doExecute fetches its target again, gives up with false when it
 * is missing, and opens an MModelTransaction before the first change. The transaction object lives
 * until the function returns, so the edits made inside one run belong together. Deletion also
 * reads the documents from the task's context, while the other commands work from their target and
 * their own fields.
 */
#include "Command/CRenameDocument.h"

#include "Model/MDocumentComposition.h"
#include "Model/MModel.h"
#include "Process/MStringParameter.h"
#include "Process/MTask.h"
#include "Reflection/AttributeKeys.h"
#include "Reflection/ClassDefinition.h"
#include "Reflection/MBoolean.h"
#include "Reflection/MContext.h"
#include "Reflection/MObjectVector.h"

namespace NModel {

using namespace NReflection;

// No keys of their own: the project's generic Delete and Rename hold them and hand the work to these.
#define ZAVREK_DOCUMENT_RENAME_TYPE(Target)                                                                  \
    type->setDecoration(Attribute::InfoLabel, MString::Create("Rename"));                                    \
    type->setDecoration(Attribute::InfoDescription, MString::Create("Rename"));                              \
    CRenameCommand::askForNewName(type);                                                                     \
    Target::Class();                                                                                         \
    type->addBidirectionalAssociate(#Target);

// The macro uses its argument twice, as a class in Target::Class() and as text through #Target. It
// therefore has to be the bare class name: MDocument yields the string "MDocument", whereas a
// qualified name would carry its scope into the association.
ZAVREK_DEFINE_CLASS(CRenameDocument, "CRenameCommand", ZAVREK_NO_FIELDS,
                    ZAVREK_DOCUMENT_RENAME_TYPE(MDocument))
ZAVREK_DEFINE_CLASS(CRenameAssembly, "CRenameCommand", ZAVREK_NO_FIELDS,
                    ZAVREK_DOCUMENT_RENAME_TYPE(MDocumentAssembly))
ZAVREK_DEFINE_CLASS(CRemoveDocument, "CRemoveCommand", ZAVREK_NO_FIELDS,
                    type->setDecoration(Attribute::InfoLabel, MString::Create("Delete"));
                    type->setDecoration(Attribute::InfoDescription, MString::Create("Delete"));
                    type->setDecoration(Attribute::UIIcon, MString::Create("/icons/icons/cross.png"));
                    MDocument::Class(); type->addBidirectionalAssociate("MDocument");)
ZAVREK_DEFINE_CLASS(CMoveCompositionItem, "MModelCommand", CMoveCompositionItem_FIELDS,
                    type->setDecoration(Attribute::InfoLabel, MString::Create("Move"));
                    type->setDecoration(Attribute::InfoDescription, MString::Create("Move"));
                    type->setDecoration(Attribute::UIAction, MString::Create("WAction"));
                    type->setDecoration(Attribute::UIHidden, MBoolean::Create(true));
                    MDocumentComposition::Class(); type->addBidirectionalAssociate("MDocumentComposition");)

// Selections.

std::shared_ptr<MDocumentAssembly> CClipboardCommand::getTargetAssembly() const
{
    // Null when the target is no MDocument, and also when the document reports no assembly;
    // callers treat both cases alike.
    auto document = getTargetObject<MDocument>();
    return document ? document->getDocumentAssembly() : nullptr;
}

std::shared_ptr<MObjectVector> CClipboardCommand::getContextDocuments(const TaskShared& task)
{
    auto context = task ? task->getContext() : nullptr;
    auto type = MObjectFactory::findClass("MDocument");
    if (!context || !type)
        return nullptr;
    // An empty result is turned into nullptr, so a non-null return holds at least one item and
    // callers need to test the pointer alone.
    auto documents = context->findContextItems(type);
    return documents && documents->getItemCount() > 0 ? documents : nullptr;
}

bool CClipboardCommand::hasDocumentSelection(const TaskShared& task) const
{
    // Asks only that a target assembly with a model and some selected document exist. Whether the
    // selected documents belong to that assembly is sorted out item by item in
    // CRemoveDocument::doExecute.
    auto assembly = getTargetAssembly();
    return assembly && assembly->getModel() && getContextDocuments(task);
}

namespace {

std::string newNameOf(CRenameCommand& command)
{
    // A missing parameter and an empty value both come back as an empty string.
    auto parameter = command.getNewName();
    return parameter ? parameter->getValue() : std::string();
}

void offerCurrentName(CRenameCommand& command)
{
    // The cast goes to MEntity because documents and assemblies share this helper; without a
    // target or parameter nothing is filled in, and the callers still report success.
    auto target = std::dynamic_pointer_cast<MEntity>(command.getTarget());
    auto parameter = command.getNewName();
    if (target && parameter)
        parameter->setValue(target->getNameValue());
}

} // namespace

// Rename a document.

bool CRenameDocument::doInitialize(const TaskShared&)
{
    offerCurrentName(*this);
    return true;
}

bool CRenameDocument::doIsActive(const TaskShared&)
{
    return getTargetObject<MDocument>() != nullptr;
}

bool CRenameDocument::doValidate(const TaskShared&)
{
    // Stricter than doIsActive: the model is needed too, since doExecute opens its transaction on
    // it.
    return getModel() && getTargetObject<MDocument>();
}

bool CRenameDocument::doExecute(const TaskShared&)
{
    auto document = getTargetObject<MDocument>();
    if (!document)
        return false;
    NCommand::MModelTransaction transaction(getModel(), this);
    // Read once before the loop, so every document in the column gets the same text.
    const std::string name = newNameOf(*this);
    auto assembly = document->getDocumentAssembly();
    // -1 covers a document without an assembly, and the signed type keeps that apart from index 0,
    // which is a real position.
    const int32_t position = assembly ? assembly->findDocumentIndex(document) : -1;
    auto composition = assembly ? assembly->getComposition() : nullptr;
    // With no column to follow, only the target is renamed. This return also keeps a negative
    // position from the cast below, where -1 would become 18446744073709551615.
    if (position < 0 || !composition) {
        rename(*document, name);
        return true;
    }
    // The whole column takes the name: the target among them, as the member of its own assembly.
    for (const auto& member : composition->getAssemblyValues()) {
        // For a target at index 2, document 2 of each member assembly is renamed; a null member,
        // or one that gives no document there, is passed over.
        auto same = member ? member->getDocument(static_cast<uint64_t>(position)) : nullptr;
        if (same)
            rename(*same, name);
    }
    return true;
}

// Rename an assembly.

bool CRenameAssembly::doInitialize(const TaskShared&)
{
    offerCurrentName(*this);
    return true;
}

bool CRenameAssembly::doIsActive(const TaskShared&)
{
    return getTargetObject<MDocumentAssembly>() != nullptr;
}

bool CRenameAssembly::doValidate(const TaskShared&)
{
    return getTargetObject<MDocumentAssembly>() != nullptr;
}

bool CRenameAssembly::doExecute(const TaskShared&)
{
    auto assembly = getTargetObject<MDocumentAssembly>();
    if (!assembly)
        return false;
    NCommand::MModelTransaction transaction(getModel(), this);
    // Only the assembly is handed to rename; unlike CRenameDocument, nothing is carried over to
    // other members of the composition.
    rename(*assembly, newNameOf(*this));
    return true;
}

// Remove documents.

bool CRemoveDocument::doIsActive(const TaskShared& task)
{
    // Shares the test with doValidate, so the two cannot drift apart.
    return doValidate(task);
}

bool CRemoveDocument::doValidate(const TaskShared& task)
{
    return hasDocumentSelection(task);
}

bool CRemoveDocument::doExecute(const TaskShared& task)
{
    auto documents = getContextDocuments(task);
    if (!documents) {
        // The selection can be gone by the time the command runs, so it is read again here, and
        // the user gets a warning if there is a task to carry it.
        if (task)
            task->addWarning("Select the document to delete");
        return false;
    }
    auto assembly = getTargetAssembly();
    auto composition = assembly ? assembly->getComposition() : nullptr;
    // Checked ahead of the transaction, which is opened on this assembly's model rather than on
    // getModel().
    if (!assembly || !assembly->getModel())
        return false;
    NCommand::MModelTransaction transaction(assembly->getModel(), this);
    for (const auto& object : documents->getItems()) {
        auto document = MDocument::Cast(object);
        // Fetched anew on each pass because removals change the list. A document that an earlier
        // pass already took out, for instance one selected twice, then fails containsItem and is
        // skipped, as are objects that are no MDocument and documents of other assemblies.
        auto own = assembly->getDocuments();
        if (!document || !own || !own->containsItem(document))
            continue;
        // Each position is looked up when its item goes, so the selection's order does not matter.
        if (composition)
            composition->removeDocument(document);
        else
            assembly->removeDocument(document);
    }
    // Reached even if every selected item was skipped, so true does not prove that something was
    // removed.
    return true;
}

// Move a composition item.

bool CMoveCompositionItem::doIsActive(const TaskShared&)
{
    // The two positions are not required yet; only doValidate and doExecute ask for them.
    return getTargetObject<MDocumentComposition>() && getModel();
}

bool CMoveCompositionItem::doValidate(const TaskShared&)
{
    return getTargetObject<MDocumentComposition>() && getModel() && getFromIndex() && getToIndex();
}

bool CMoveCompositionItem::doExecute(const TaskShared&)
{
    auto composition = getTargetObject<MDocumentComposition>();
    // Tests that both positions are present, not what they hold: a move from or to 0 is as valid
    // as any other.
    if (!composition || !getFromIndex() || !getToIndex())
        return false;
    const uint64_t from = getFromIndexValue();
    const uint64_t to = getToIndexValue();
    // A move onto itself succeeds before a transaction is opened: 3 to 3 returns here, while 3 to
    // 1 goes on to moveCompositionItem(3, 1).
    if (from == to)
        return true;
    NCommand::MModelTransaction transaction(getModel(), this);
    composition->moveCompositionItem(from, to);
    return true;
}

} // namespace NModel
