/*
 * Passes render tasks to the queue and their images on as a signal.
 */
#include "MediaUi/WImageRenderer.h"

#include "Media/MImage.h"
#include "Process/MTask.h"
#include "Process/MTaskQueue.h"

namespace MediaUi {

WImageRenderer::WImageRenderer(const std::shared_ptr<NProcess::MTaskQueue>& queue) : m_queue(queue)
{
    // imageReady may be emitted on a worker and received on the GUI thread; such a queued delivery
    // copies its argument and needs the type registered under this name.
    qRegisterMetaType<MImageShared>("MImageShared");
}

WImageRenderer::Shared WImageRenderer::Create(const std::shared_ptr<NProcess::MTaskQueue>& queue)
{
    return Shared(new WImageRenderer(queue), [](WImageRenderer* renderer) { renderer->deleteLater(); });
}

void WImageRenderer::queueTask(const std::shared_ptr<NProcess::MTask>& task)
{
    if (auto queue = m_queue.lock())
        queue->addUniqueTask(task, true);
}

void WImageRenderer::deliver(const MImageShared& image)
{
    if (image)
        emit imageReady(image);
}

} // namespace MediaUi
