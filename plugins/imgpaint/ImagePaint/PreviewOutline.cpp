/*
 * Brackets the drawing of a placeholder outline between an object's beginPaint and endPaint,
 * polling the task for a stop request before and after the painting is begun.
 */
#include "ImagePaint/PreviewOutline.h"

#include "ImagePaint/PaintContextItems.h"
#include "Process/MTask.h"
#include "Process/MTaskController.h"

#include <cmath>

namespace NImage {

bool PreviewOutline::interrupted(const MImagePaintObject::TaskShared& task)
{
    // A null task, or one without a controller, counts as not stopped.
    return task && task->getController() && task->getController()->interrupt();
}

bool PreviewOutline::runCatching(const MImagePaintObject::TaskShared& task, const std::function<bool()>& body)
{
    try {
        return body();
    } catch (...) {
        // Without a task the exception is dropped, and false is the only sign of it.
        if (task)
            task->addThrownError(std::current_exception());
        return false;
    }
}

bool PreviewOutline::paint(MImagePaintObject& object, const MImagePaintObject::TaskShared& task)
{
    const QSizeF box = object.getPlacement(task).scaledSize();
    if (interrupted(task))
        return false;
    // The outline is drawn on the frame like any painted object, at the box's top-left corner.
    if (!object.beginPaint(task, nullptr))
        return true;
    QPainter* painter = PaintContextItems::getContextPainter(task);
    if (!painter || interrupted(task)) {
        (void)object.endPaint(task);
        // Reached for two reasons: a missing painter gives true, a stop request false.
        return !painter;
    }
    // Fractions are cut off: a box of 120.9 by 0.6 becomes 120 by 0, so nothing is drawn and the
    // answer is still true.
    const int width = static_cast<int>(std::trunc(box.width()));
    const int height = static_cast<int>(std::trunc(box.height()));
    if (width >= 1 && height >= 1) {
        painter->save();
        painter->setOpacity(1.0);
        painter->setCompositionMode(QPainter::CompositionMode_SourceOver);
        painter->setPen(QPen(QBrush(Qt::white), 1, Qt::DashLine));
        painter->drawEllipse(QRect(0, 0, width, height));
        painter->restore();
    }
    (void)object.endPaint(task);
    return true;
}

} // namespace NImage
