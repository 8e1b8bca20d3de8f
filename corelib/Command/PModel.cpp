#include "Command/PModel.h"

#include "Command/CEditCommands.h"
#include "Command/MModelCommand.h"
#include "Model/MApplication.h"
#include "Model/MDocumentComposition.h"
#include "Model/MModel.h"
#include "Model/MModelContext.h"
#include "Model/MModelLibraries.h"
#include "Model/MModelLibrary.h"
#include "Model/MModelLibraryItem.h"
#include "Reflection/ClassDefinition.h"

namespace NModel {

ZAVREK_DEFINE_PACKAGE_CLASS(PModel, "ZavrekCore")

bool PModel::defineTypes(const std::shared_ptr<NReflection::MRuntime>&)
{
    TypeFiler filer(packageObject());
    filer.file(MModelEntity::Class());
    filer.file(MModelItem::Class());
    filer.file(MModel::Class());
    filer.file(MModelContext::Class());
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
    filer.file(MDocumentComposition::Class());
    filer.file(MDocumentCompositionVector::Class());
    filer.file(MDocumentCompositionCollection::Class());
    filer.file(MDocumentGroup::Class());
    filer.file(MCompositionItem::Class());
    filer.file(MCompositionFrame::Class());
    filer.file(MApplication::Class());
    filer.file(MModelLibraryItem::Class());
    filer.file(MModelLibrary::Class());
    filer.file(MModelLibraries::Class());
    // The kinds of editing: abstract, never offered themselves.
    filer.file(CClipboardCommand::Class());
    filer.file(CCutCommand::Class());
    filer.file(CCopyCommand::Class());
    filer.file(CPasteCommand::Class());
    filer.file(CEditCommand::Class());
    filer.file(CDuplicateCommand::Class());
    filer.file(CRenameCommand::Class());
    filer.file(CRemoveCommand::Class());
    return true;
}

} // namespace NModel
