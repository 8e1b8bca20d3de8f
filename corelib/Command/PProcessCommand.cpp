/*
 * Files the operation, preset and composition process types into the package through one
 * TypeFiler, in a fixed sequence with three named groups.
 */
#include "Command/PProcessCommand.h"

#include "Command/COperationCommands.h"
#include "Command/CPresetCommands.h"
#include "Command/CProcessComposition.h"
#include "Model/MCompositionFrameProcess.h"
#include "Model/MProcessComposition.h"
#include "Reflection/ClassDefinition.h"

namespace NProcess {

ZAVREK_DEFINE_PACKAGE_CLASS(PProcessCommand, "ZavrekCore")

bool PProcessCommand::defineTypes(const std::shared_ptr<NReflection::MRuntime>&)
{
    // The filer works on this package's own object; the runtime passed in goes unused, and the
    // method has no failing path.
    TypeFiler filer(packageObject());
    filer.file(CCreateOperation::Class());
    // Each openGroup here is closed before the next one opens, so the groups do not nest, and
    // types filed between two groups belong to neither.
    filer.openGroup("Operation Enablers");
    filer.file(CEnableOperation::Class());
    filer.file(CLockOperation::Class());
    filer.file(CResetOperation::Class());
    filer.closeGroup();
    filer.file(CMoveOperation::Class());
    filer.file(CApplyOperationPreset::Class());
    filer.file(CRenameOperationPreset::Class());
    filer.file(CDuplicateOperationPreset::Class());
    filer.file(CRemoveOperationPreset::Class());
    filer.file(CSaveOperationPreset::Class());
    filer.file(MCompositionFrameProcess::Class());
    filer.file(MCompositionFrameProcessParallel::Class());
    filer.file(MProcessComposition::Class());
    filer.file(CProcessComposition::Class());
    filer.file(CExportPresetLibrary::Class());
    filer.file(CImportPresetLibrary::Class());
    filer.openGroup("Operation Copy/Paste");
    filer.file(CCutOperation::Class());
    // Copy and paste come from NModel, so they need the qualifier that their neighbours in this
    // group do without.
    filer.file(NModel::CCopyOperation::Class());
    filer.file(NModel::CPasteOperation::Class());
    filer.file(CRemoveOperation::Class());
    filer.closeGroup();
    filer.openGroup("Operation Edit");
    filer.file(CDuplicateOperation::Class());
    filer.file(CRenameOperation::Class());
    filer.closeGroup();
    return true;
}

} // namespace NProcess
