// The operation context of the process layer is defined here, beside the frames its fields hold.

#include "Process/MOperationContext.h"

#include "Model/MCompositionFrame.h"
#include "Model/MDocumentFrame.h"
#include "Process/MOperation.h"
#include "Reflection/ClassDefinition.h"

namespace NProcess {

using namespace NReflection;

ZAVREK_DEFINE_CLASS(MOperationContext, "MContext", MOperationContext_FIELDS)

bool MOperationContext::initialize()
{
    MContext::initialize();
    // Workers each make contexts of the operations and frames of one snapshot at once.
    setIsView(true);
    // The collection of context items is an object of its own, so it needs the flag as well.
    if (auto items = getContextItems())
        items->setIsView(true);
    return true;
}

MOperationContext::Shared
MOperationContext::Create(const std::shared_ptr<MOperation>& operation,
                          const std::shared_ptr<MDocumentFrame>& documentFrame,
                          const std::shared_ptr<MCompositionFrame>& compositionFrame,
                          const std::shared_ptr<MOperationData>& operationData)
{
    // Each argument may be null and is stored as given.
    auto context = Create();
    context->setOperation(operation);
    context->setDocumentFrame(documentFrame);
    context->setCompositionFrame(compositionFrame);
    context->setOperationData(operationData);
    // The link back is set last, so the data is given a context whose fields are already filled.
    // Data handed to a later context is linked to that one instead.
    if (operationData)
        operationData->setOperationContext(context);
    return context;
}

bool MOperationContext::setFrameScale(const std::shared_ptr<MFloat>& value)
{
    return storeField("FrameScale", getPrivateMOperationContext()->FrameScale, value);
}

bool MOperationContext::setIsPreview(const std::shared_ptr<MBoolean>& value)
{
    return storeField("IsPreview", getPrivateMOperationContext()->IsPreview, value);
}

bool MOperationContext::setIsPreviewWidget(const std::shared_ptr<MBoolean>& value)
{
    return storeField("IsPreviewWidget", getPrivateMOperationContext()->IsPreviewWidget, value);
}

float MOperationContext::getFrameScaleValue() const
{
    auto scale = getFrameScale();
    // An unset scale reads as 0, just like a stored 0; callers that must tell them apart ask
    // getFrameScale for null.
    return scale ? scale->getValue() : 0.0f;
}

bool MOperationContext::getIsPreviewValue() const
{
    auto flag = getIsPreview();
    // An unset flag reads as false.
    return flag && flag->getValue();
}

bool MOperationContext::getIsPreviewWidgetValue() const
{
    auto flag = getIsPreviewWidget();
    // This flag is read on its own: it can be true while IsPreview is false or unset.
    return flag && flag->getValue();
}

bool MOperationContext::setFrameScaleValue(float value)
{
    // A new value object is made on each call instead of changing the stored one, so a holder of
    // the earlier object keeps its number.
    return setFrameScale(MFloat::Create(value));
}

bool MOperationContext::setIsPreviewValue(bool value)
{
    return setIsPreview(MBoolean::Create(value));
}

bool MOperationContext::setIsPreviewWidgetValue(bool value)
{
    // Only this flag is written; a caller that wants IsPreview as well sets it separately.
    return setIsPreviewWidget(MBoolean::Create(value));
}

} // namespace NProcess
