#include "Model/PModelProcess.h"

#include "Model/MOperationPreset.h"
#include "Model/MOperationPresetCollections.h"
#include "Model/MOperationPresetDirectory.h"
#include "Model/MOperationPresetLibrary.h"
#include "Model/OComposeCompositionFrame.h"
#include "Model/OComposeDocumentFrame.h"
#include "Process/MCompositionOperation.h"
#include "Process/MOperationCollections.h"
#include "Process/MOperationContext.h"
#include "Process/MOperationData.h"
#include "Process/MOperationLibrary.h"
#include "Process/MOperationTask.h"
#include "Process/MParameterDefinition.h"
#include "Reflection/ClassDefinition.h"

namespace NProcess {

ZAVREK_DEFINE_PACKAGE_CLASS(PModelProcess, "ZavrekCore")

bool PModelProcess::defineTypes(const std::shared_ptr<NReflection::MRuntime>&)
{
    TypeFiler filer(packageObject());
    filer.file(MOperationDescriptor::Class());
    filer.file(MOperationDescriptorVector::Class());
    filer.file(MOperationDescriptorCollection::Class());
    filer.file(MOperationLibrary::Class());
    filer.file(MOperationPreset::Class());
    filer.file(MOperationPresetVector::Class());
    filer.file(MOperationPresetCollection::Class());
    filer.file(MOperationPresetDirectory::Class());
    filer.file(MOperationPresetLibrary::Class());
    filer.file(MOperation::Class());
    filer.file(MOperationVector::Class());
    filer.file(MOperationCollection::Class());
    filer.file(MCompositionOperation::Class());
    filer.file(OComposeDocumentFrame::Class());
    filer.file(OComposeCompositionFrame::Class());
    filer.file(MTransformOperation::Class());
    filer.file(MOperationSequence::Class());
    // The sequence vector comes before the sequence collection, unlike the other pairs.
    filer.file(MOperationSequenceVector::Class());
    filer.file(MOperationSequenceCollection::Class());
    filer.file(MParameterDefinition::Class());
    filer.file(MOperationContext::Class());
    filer.file(MOperationTask::Class());
    filer.file(MOperationData::Class());
    return true;
}

} // namespace NProcess
