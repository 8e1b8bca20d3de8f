#pragma once

#include <QObject>

#include <memory>

namespace NMedia {
class MImage;
}
namespace NProcess {
class MTask;
class MTaskQueue;
} // namespace NProcess

using MImageShared = std::shared_ptr<NMedia::MImage>;
Q_DECLARE_METATYPE(MImageShared)

namespace MediaUi {

// Queues the render tasks of one thumbnail on a model's task queue and hands their images to the GUI
// thread through imageReady. Each task has a controller of its own that holds the renderer only weakly,
// so a task that ends after its thumbnail is gone emits nothing. Made only through Create: the last
// holder, which may be a worker, lets go of it with deleteLater, so it always dies on the GUI thread.
class WImageRenderer : public QObject, public std::enable_shared_from_this<WImageRenderer>
{
    Q_OBJECT

public:
    using Shared = std::shared_ptr<WImageRenderer>;

    static Shared Create(const std::shared_ptr<NProcess::MTaskQueue>& queue);

    // Adds the task to the front of the queue in place of a waiting one of the same name; dropped when
    // the queue is gone.
    void queueTask(const std::shared_ptr<NProcess::MTask>& task);
    // Called by a task's controller, on the thread that ran the task.
    void deliver(const MImageShared& image);

signals:
    void imageReady(const MImageShared& image);

private:
    explicit WImageRenderer(const std::shared_ptr<NProcess::MTaskQueue>& queue);

    std::weak_ptr<NProcess::MTaskQueue> m_queue;
};

} // namespace MediaUi
