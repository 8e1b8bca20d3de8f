/*
 * Files the project model's types and the commands that work on them into one package. Data types
 * come first, then the commands, many of them in titled groups that are opened and closed around
 * their members. The order of the calls carries the dependencies, so moving a line can break a
 * later one.
 */
#include "Command/PModel.h"

#include "Command/CAddSubOperation.h"
#include "Command/CCloseModel.h"
#include "Command/CCutDocument.h"
#include "Command/CModelDelegateCommand.h"
#include "Command/CModelItemAddOperation.h"
#include "Command/CNewModel.h"
#include "Command/COpenModel.h"
#include "Command/COpenRecentModel.h"
#include "Command/CRenameDocument.h"
#include "Command/CSaveModel.h"
#include "Command/CUndoModel.h"
#include "Command/MModelCommand.h"
#include "Model/MApplication.h"
#include "Model/MClipboard.h"
#include "Model/MCompositionFrame.h"
#include "Model/MDocumentComposition.h"
#include "Model/MDocumentFrame.h"
#include "Model/MModel.h"
#include "Model/MModelContext.h"
#include "Model/MModelLibraries.h"
#include "Model/MModelLibrary.h"
#include "Model/MModelLibraryItem.h"
#include "Reflection/ClassDefinition.h"

namespace NModel {

using namespace NReflection;

ZAVREK_DEFINE_PACKAGE_CLASS(PModel, "ZavrekCore")

// Every type follows its parent, and the types the commands are associated with (project, document,
// assembly, composition, application) come before every command: an association is made by name and
// only with a type already registered.
bool PModel::defineTypes(const std::shared_ptr<MRuntime>&)
{
    // One filer serves the whole function, so a group opened on it concerns the calls that follow
    // until the group is closed.
    TypeFiler filer(packageObject());
    // Class() is evaluated as the argument of the call, so the order of these lines is also the
    // order in which the classes are asked for.
    filer.file(MModelEntity::Class());
    filer.file(MModelItem::Class());
    filer.file(MModelItemVector::Class());
    filer.file(MModel::Class());
    filer.file(MModelContext::Class());
    // Its parent MCommand is filed by PCommand, so that package has to be defined before this one.
    // It stands after the project and its context, which it works with, and ahead of the project
    // commands below.
    filer.file(NCommand::MModelCommand::Class());
    filer.file(MModelVector::Class());
    filer.file(MModelCollection::Class());
    filer.file(MDocumentFrame::Class());
    filer.file(MDocumentFrameCollection::Class());
    filer.file(MDocumentFrameVector::Class());
    filer.file(MDocument::Class());
    filer.file(MDocumentVector::Class());
    filer.file(MDocumentCollection::Class());
    filer.file(MDocumentAssembly::Class());
    filer.file(MDocumentAssemblyCollection::Class());
    // Its parent MModelItem is filed near the top. Its command list uses the vector class from
    // PCommand, a second reason for that package to come first.
    filer.file(MDocumentComposition::Class());
    filer.file(MDocumentCompositionVector::Class());
    filer.file(MDocumentCompositionCollection::Class());
    filer.file(MDocumentGroup::Class());
    filer.file(MCompositionItem::Class());
    filer.file(MCompositionFrame::Class());
    // The last of the types that the commands are associated with; a command filed above this line
    // could miss its association with the application.
    filer.file(MApplication::Class());
    filer.file(MModelLibraryItem::Class());
    filer.file(MModelLibrary::Class());
    filer.file(MModelLibraryVector::Class());
    filer.file(MModelLibraryCollection::Class());
    filer.file(MModelLibraries::Class());
    filer.file(MClipboardItem::Class());
    filer.file(MClipboardItemVector::Class());
    filer.file(MClipboard::Class());
    // A command outside any group, as no group has been opened yet.
    filer.file(CModelDelegateCommand::Class());

    // Each group is closed before the next one opens, so groups stand side by side and are not
    // nested. A type added between the two calls joins the group; one added after closeGroup does
    // not.
    filer.openGroup("File");
    filer.file(CNewModel::Class());
    filer.file(COpenModel::Class());
    filer.file(COpenRecentModel::Class());
    filer.file(CSaveModel::Class());
    filer.file(CSaveModelAs::Class());
    filer.file(CCloseModel::Class());
    filer.closeGroup();

    filer.openGroup("Undo/Redo");
    filer.file(CUndoModel::Class());
    filer.file(CRedoModel::Class());
    filer.closeGroup();

    filer.openGroup("Add Document Operation");
    // These four come from the process namespace but are filed in this package, next to the model
    // types.
    filer.file(NProcess::CModelItemAddOperation::Class());
    filer.file(NProcess::CModelItemAddPreset::Class());
    filer.file(NProcess::CAddSubOperation::Class());
    filer.file(NProcess::CAddSubOperationPreset::Class());
    filer.closeGroup();

    // Filed between two groups, so these eight belong to none.
    filer.file(CClipboardCommand::Class());
    filer.file(CCutCommand::Class());
    filer.file(CCopyCommand::Class());
    filer.file(CPasteCommand::Class());
    filer.file(CEditCommand::Class());
    filer.file(CDuplicateCommand::Class());
    filer.file(CRenameCommand::Class());
    filer.file(CRemoveCommand::Class());

    filer.openGroup("Edit Assembly");
    filer.file(CRenameAssembly::Class());
    filer.closeGroup();

    // Stands alone ahead of the group that follows; filing it inside would make it a member of
    // "Clipboard".
    filer.file(CModelClipboardCommand::Class());

    filer.openGroup("Clipboard");
    filer.file(CModelCut::Class());
    filer.file(CModelCopy::Class());
    filer.file(CModelPaste::Class());
    filer.closeGroup();

    filer.openGroup("Document Copy/Paste");
    filer.file(CCutDocument::Class());
    filer.file(CCopyDocument::Class());
    filer.file(CPasteDocument::Class());
    filer.closeGroup();

    filer.openGroup("Document Edit");
    filer.file(CDuplicateDocument::Class());
    filer.file(CRenameDocument::Class());
    filer.file(CRemoveDocument::Class());
    filer.file(CMoveCompositionItem::Class());
    filer.closeGroup();

    // Kept out of the "Edit" group in the same way, by being filed before the group opens.
    filer.file(CModelEditCommand::Class());

    filer.openGroup("Edit");
    filer.file(CModelDuplicate::Class());
    filer.file(CModelRename::Class());
    filer.file(CModelRemove::Class());
    filer.closeGroup();
    // Reports success unconditionally; the results of the single filing calls are not looked at.
    return true;
}

} // namespace NModel
