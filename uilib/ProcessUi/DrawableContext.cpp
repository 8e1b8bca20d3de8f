#include "ProcessUi/DrawableContext.h"

#include "CoreUi/WSelectionManager.h"
#include "Model/MCompositionFrame.h"
#include "Model/MDocument.h"
#include "Model/MDocumentAssembly.h"
#include "Model/MDocumentFrame.h"
#include "Model/MModelItem.h"
#include "Process/MOperation.h"
#include "Process/MOperationContext.h"
#include "Process/MOperationSequence.h"

namespace ProcessUi {

using namespace NModel;

std::shared_ptr<NProcess::MOperationContext>
DrawableContext::build(const std::shared_ptr<NProcess::MOperation>& operation,
                       const std::shared_ptr<CoreUi::WSelectionManager>& manager)
{
    if (!operation)
        return nullptr;
    // An operation put straight into a sequence's list names no sequence: the item is the listing one's.
    auto sequence = operation->getOperationSequence();
    if (!sequence)
        sequence = operation->findListingSequence();
    auto item = sequence ? std::dynamic_pointer_cast<MModelItem>(sequence->getModelItem()) : nullptr;
    auto context = manager ? manager->getContext() : nullptr;
    if (!item || !context)
        return nullptr;
    auto frame = MCompositionFrame::Cast(context->findContextItem(MCompositionFrame::Class()));
    if (!frame)
        return nullptr;
    MDocumentAssembly::Shared assembly;
    if (item->getType()->is(MDocument::Class())) {
        auto document = MDocument::Cast(item);
        assembly = document ? document->getDocumentAssembly() : nullptr;
    } else {
        assembly = MDocumentAssembly::Cast(item);
    }
    if (!assembly)
        return nullptr;
    // The frame's list leaves out the assemblies that do not reach it, so the assembly's index is no
    // position in it: the entry is the one that shows a document of the assembly.
    MDocumentFrame::Shared documentFrame;
    if (auto frames = frame->getDocumentFrames())
        for (const auto& entry : frames->getItems()) {
            auto shown = entry ? entry->getDocument() : nullptr;
            if (shown && shown->getDocumentAssembly() == assembly) {
                documentFrame = entry;
                break;
            }
        }
    if (!documentFrame)
        return nullptr;
    return NProcess::MOperationContext::Create(operation, documentFrame, frame, nullptr);
}

} // namespace ProcessUi
