#include "MediaUi/ImageRenderController.h"

#include "Media/MImage.h"
#include "MediaUi/WImageRenderer.h"
#include "Process/MTask.h"
#include "Reflection/ClassDefinition.h"

namespace MediaUi {

using namespace NReflection;

ZAVREK_DEFINE_CLASS(ImageRenderController, "MTaskController", ZAVREK_NO_FIELDS)

ImageRenderController::Shared ImageRenderController::Create(const std::shared_ptr<WImageRenderer>& renderer)
{
    auto controller = Create();
    if (controller)
        controller->m_renderer = renderer;
    return controller;
}

void ImageRenderController::onCompleted()
{
    auto renderer = m_renderer.lock();
    auto task = getTask();
    if (!renderer || !task)
        return;
    renderer->deliver(NMedia::MImage::Cast(task->getOutputObject()));
}

} // namespace MediaUi
