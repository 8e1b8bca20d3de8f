/*
 * Makes pictures in code and wraps an operation or a composition frame in a task. A test passes a
 * picture to operationTask, executes the returned task itself and can read its messages with
 * errorsOf, whereas composedFrame also executes its task and returns the picture. The pixels are
 * reached by casting an image's pointer to ToolkitImage, so the images handed in must hold that
 * type.
 */
#include "ImageOperationTasks.h"

#include "Model/OComposeCompositionFrame.h"
#include "Process/MOperationContext.h"
#include "Reflection/MBoolean.h"
#include "Reflection/MObjectVector.h"

namespace ImageOperationTest {

// The function is called once for each sample, and its result is stored as it is, without
// clamping.
MImage::Shared makeImage(int width, int height, int channels,
                         const std::function<float(int x, int y, int c)>& value)
{
    auto image = MImage::Create(width, height, 1, static_cast<unsigned>(channels));
    if (auto* pixels = static_cast<ToolkitImage*>(image->getImage()))
        cimg_forXYC(*pixels, x, y, c) (*pixels)(x, y, 0, c) = value(x, y, c);
    return image;
}

MImage::Shared makeImage(int width, int height, int channels, float value)
{
    auto image = MImage::Create(width, height, 1, static_cast<unsigned>(channels));
    if (auto* pixels = static_cast<ToolkitImage*>(image->getImage()))
        pixels->fill(value);
    return image;
}

MImage::Shared imageOf(const ToolkitImage& pixels)
{
    // The image gets pixels of its own, so later changes to the argument do not reach it.
    void* copy = new ToolkitImage(pixels);
    return MImage::Create(copy);
}

// The reference points into the image and is good only as long as the image lives. The image must
// exist and have pixels, as neither is checked.
ToolkitImage& pixelsOf(const MImage::Shared& image)
{
    return *static_cast<ToolkitImage*>(image->getImage());
}

NProcess::MOperationTask::Shared operationTask(const NProcess::MOperation::Shared& operation,
                                               const MImage::Shared& image, const TaskSettings& settings)
{
    auto context = NProcess::MOperationContext::Create(operation, settings.frame, nullptr, nullptr);
    // A given false is stored as well; only a missing value leaves the context untouched.
    if (settings.preview)
        context->setIsPreview(NReflection::MBoolean::Create(*settings.preview));
    if (settings.frameScale != 0.0f)
        context->setFrameScaleValue(settings.frameScale);
    auto controller = settings.controller ? settings.controller : NProcess::MTaskController::Create();
    auto task = NProcess::MOperationTask::Create(operation, controller, context, nullptr, std::string());
    if (image)
        task->setInputObject(image);
    // First and last pass are the same, so the task covers exactly one.
    task->setFromToPass(static_cast<int32_t>(settings.pass), static_cast<int32_t>(settings.pass));
    return task;
}

std::string errorsOf(const NProcess::MTask::Shared& task)
{
    std::string text;
    // Every message ends with a line break, and a task without errors gives an empty text.
    for (const auto& error : task->getErrorsValue())
        text += error + "\n";
    return text;
}

MImage::Shared composedFrame(const NModel::MCompositionFrame::Shared& frame, float scale,
                             const NCore::PixelRect& part, const NModel::MFrameStageCache::Staging& staging)
{
    auto task = NProcess::OComposeCompositionFrame::createTask(frame, true, nullptr, staging);
    auto context = task->getOperationContext();
    (void)context->setFrameScaleValue(scale);
    (void)context->setIsPreviewValue(true);
    // Scale, preview and region all go into the task's own context before it executes, as the run
    // works from them.
    context->setRegion(part);
    task->setFromToPass(0, 1);
    if (!task->execute())
        return nullptr;
    // The output is a list whose first item is the picture. An empty list gives null, just as a
    // failed run does.
    const auto results = NReflection::MObjectVector::Cast(task->getOutputObject());
    return results && results->getItemCount() > 0 ? MImage::Cast(results->getItem(0)) : nullptr;
}

} // namespace ImageOperationTest
