/*
 * Finds the pictures of a task and answers which pass it draws. The output falls back on the input
 * and the input on the document frame; what is found is stored in the task, so later calls work on
 * the same image. The pass and preview tests read the operation context and have an answer without
 * one too.
 */
#include "ImageOperation/MImageOperation.h"

#include "Model/MDocumentFrame.h"
#include "Process/MOperationContext.h"
#include "Process/MTask.h"
#include "Reflection/ClassDefinition.h"
#include "Reflection/MObjectVector.h"

namespace NImage {

using namespace NReflection;
using NMedia::MImage;

ZAVREK_DEFINE_CLASS(MImageOperation, "MOperation", ZAVREK_NO_FIELDS,
                    type->getBitField()->setBit(TYPE_ISABSTRACT, true);
                    // Not made while the document model is not loaded; the type stands all the same.
                    type->addBidirectionalAssociate(std::string("MImageDocument"));)

bool MImageOperation::initialize()
{
    MOperation::initialize();
    return true;
}

std::shared_ptr<NModel::MDocumentFrame> MImageOperation::getDocumentFrame(const TaskShared& task)
{
    const auto context = task ? NProcess::MOperationContext::Cast(task->getContext()) : nullptr;
    return context ? context->getDocumentFrame() : nullptr;
}

MImage::Shared MImageOperation::getInputImage(const TaskShared& task)
{
    if (!task)
        return nullptr;
    if (!task->getInputObject()) {
        if (const auto frame = getDocumentFrame(task)) {
            const auto context = getOperationContext(task);
            // A context that has no frame scale counts as full size, just like a missing context.
            const float scale = context && context->getFrameScale() ? context->getFrameScaleValue() : 1.0f;
            task->setInputObject(frame->getData(scale));
        }
    }
    return MImage::Cast(task->getInputObject());
}

MImage::Shared MImageOperation::getOutputImage(const TaskShared& task)
{
    if (!task)
        return nullptr;
    // From here input and output are one object, so changes in place show in both, unless the copy
    // below parts them.
    if (!task->getOutputObject())
        task->setOutputObject(getInputImage(task));
    auto image = MImage::Cast(task->getOutputObject());
    // A picture held by a model object is that object's: the work goes on in a copy of it.
    if (isKeptElsewhere(image)) {
        image = copyImage(image);
        // Stored at once, so that the next call finds the copy with the changes made so far
        // instead of copying the kept picture again.
        task->setOutputObject(image);
    }
    return image;
}

bool MImageOperation::isNormalPass(const TaskShared& task)
{
    const auto context = getOperationContext(task);
    // Without a context this is true and isOverlayPass false; in pass 2 and later both are false.
    return !context || context->getPassValue() == 0;
}

bool MImageOperation::isOverlayPass(const TaskShared& task)
{
    const auto context = getOperationContext(task);
    return context && context->getPassValue() == 1;
}

bool MImageOperation::isPreview(const TaskShared& task)
{
    const auto context = getOperationContext(task);
    return context && context->getIsPreviewValue();
}

bool MImageOperation::isPreviewWidget(const TaskShared& task)
{
    const auto context = getOperationContext(task);
    return context && context->getIsPreviewWidgetValue();
}

bool MImageOperation::isKeptElsewhere(const MImage::Shared& image)
{
    auto holder = image ? image->getOwner() : nullptr;
    // A task owns the pictures it was given and made, directly or in its list of outputs.
    while (holder && std::dynamic_pointer_cast<MObjectVector>(holder))
        holder = holder->getOwner();
    // An image in a task's list of outputs climbs from the list to the task and gives false; one
    // in a list held by a model object gives true. No image or no holder gives false.
    return holder && !std::dynamic_pointer_cast<NProcess::MTask>(holder);
}

MImage::Shared MImageOperation::copyImage(const MImage::Shared& source)
{
    return MImage::CreateFullCopy(source);
}

std::function<void()> MImageOperation::readAhead(const std::shared_ptr<NProcess::MOperationContext>&)
{
    // An empty function tests as false and throws when called, so a caller has to test it first.
    return {};
}

} // namespace NImage
