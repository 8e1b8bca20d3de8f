/*
 * Answers for a single frame by asking its document, passing the frame's own index along, and
 * gathers the operations that apply to it. Each method takes the document into a local pointer
 * first, which keeps it alive until the call ends.
 */
#include "Model/MDocumentFrame.h"

#include "Model/MDocumentAssembly.h"
#include "Reflection/ClassDefinition.h"

namespace NModel {

using namespace NReflection;

ZAVREK_DEFINE_CLASS(MDocumentFrame, "MEntity", MDocumentFrame_FIELDS,
                    type->getFieldDef("Document")->setIsReferenceValue(true);)

ZAVREK_DEFINE_CONTAINER_CLASS(MDocumentFrameVector)
ZAVREK_DEFINE_CONTAINER_CLASS(MDocumentFrameCollection)

MDocumentFrame::Shared MDocumentFrame::Create(const MDocument::Shared& document)
{
    // The index is not set here; getData and setData depend on it, so the caller gives it.
    auto frame = Create();
    if (document) {
        frame->setDocument(document);
        frame->setNotifyAll(false);
    }
    return frame;
}

std::shared_ptr<MType> MDocumentFrame::getDataType()
{
    auto document = getDocument();
    return document ? document->getFrameDataType() : nullptr;
}

MObject::Shared MDocumentFrame::getData(float scale)
{
    auto document = getDocument();
    return document ? document->getFrameData(getIndexValue(), scale) : nullptr;
}

bool MDocumentFrame::setData(const MObject::Shared& data)
{
    auto document = getDocument();
    return document && document->setFrameData(getIndexValue(), data);
}

namespace {

void appendOperationsOfFrame(MOperationSequence& sequence, const std::shared_ptr<MOperationSequence>& source)
{
    if (source)
        if (auto operations = source->getOperations())
            sequence.addOperations(operations);
}

} // namespace

std::shared_ptr<MOperationSequence> MDocumentFrame::getOperationSequence() const
{
    auto document = getDocument();
    if (!document)
        return nullptr;
    // With two transforms, three document operations and one assembly operation, the view holds
    // them at positions 0-1, 2-4 and 5.
    auto sequence = MOperationSequence::CreateView();
    appendOperationsOfFrame(*sequence, document->getTransformOperations());
    appendOperationsOfFrame(*sequence, document->getOperationSequence());
    if (auto assembly = document->getDocumentAssembly()) {
        // Only a document that stands in an assembly becomes the view's model item; otherwise none
        // is set here.
        sequence->setModelItem(document);
        appendOperationsOfFrame(*sequence, assembly->getOperationSequence());
    }
    return sequence;
}

} // namespace NModel
