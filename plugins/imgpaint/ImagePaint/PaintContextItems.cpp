/*
 * Keeps the painter, the images and the drawing region of a paint task as indexed items of its
 * operation context. Every setter goes through setItem(), and the getters return null where the
 * task, its context or the item is missing. Raw pointers handed out stay owned by their items, so
 * they are valid only until the item is replaced or the context ends. A pass sets the drawing
 * image before its painter, and storeDrawingImage() finally carries the pixels back into the frame
 * image.
 */
#include "ImagePaint/PaintContextItems.h"

#include "ImagePaint/MPaintContextItem.h"
#include "ImagePaint/QImageConversion.h"
#include "Reflection/MContext.h"
#include "Reflection/MNotificationDisabler.h"

namespace NImage {

using NReflection::MContext;
using NReflection::MPointer;

namespace {

PaintContextItems::ContextShared contextOf(const PaintContextItems::TaskShared& task)
{
    return task ? task->getContext() : nullptr;
}

NReflection::MObject::Shared itemOf(const PaintContextItems::TaskShared& task, uint64_t index)
{
    const auto context = contextOf(task);
    return context ? context->getContextItem(index) : nullptr;
}

} // namespace

void* PaintContextItems::addressOf(const ContextShared& context, uint64_t index)
{
    // The address comes back untyped, so each caller must cast it to the type its index was stored
    // with.
    const auto pointer = context ? MPointer::Cast(context->getContextItem(index)) : nullptr;
    return pointer ? reinterpret_cast<void*>(pointer->getValue()) : nullptr;
}

bool PaintContextItems::setItem(const TaskShared& task, uint64_t index,
                                const NReflection::MObject::Shared& item)
{
    const auto context = contextOf(task);
    if (!context)
        return false;
    // Lives until the return, so it covers the store in the next line.
    NReflection::MNotificationDisabler quiet(context);
    return context->setContextItem(index, item);
}

QImage* PaintContextItems::getContextDrawingImage(const TaskShared& task)
{
    return getContextDrawingImage(contextOf(task));
}

QPaintDevice* PaintContextItems::getContextPaintDevice(const TaskShared& task)
{
    return getContextPaintDevice(contextOf(task));
}

QPaintDevice* PaintContextItems::getContextPaintDevice(const ContextShared& context)
{
    // Goes through the typed item rather than addressOf(), because the caller needs a real
    // QPaintDevice whose devType() can be asked.
    const auto item = std::dynamic_pointer_cast<MPaintContextItem>(
        context ? context->getContextItem(PaintDevice) : nullptr);
    return item ? item->device() : nullptr;
}

bool PaintContextItems::setContextPaintDevice(const TaskShared& task, QPaintDevice* device)
{
    return setItem(task, PaintDevice, device ? MPaintContextItem::Borrowing(device) : nullptr);
}

bool PaintContextItems::setContextBorrowedPainter(const TaskShared& task, QPainter* painter)
{
    // A bare pointer item holds just the address, so replacing it leaves the painter alone; the
    // lender must keep the painter alive as long as the item is used.
    return setItem(task, Painter, painter ? MPointer::Create(MPointer::address(painter)) : nullptr);
}

QImage* PaintContextItems::getContextDrawingImage(const ContextShared& context)
{
    QPaintDevice* device = getContextPaintDevice(context);
    // The device type is checked before the downcast, since the same item may hold a printer.
    return device && device->devType() == QInternal::Image ? static_cast<QImage*>(device) : nullptr;
}

QImage* PaintContextItems::setContextDrawingImage(const TaskShared& task, std::unique_ptr<QImage> image)
{
    // Taken before the move empties the unique_ptr. If the store fails, the image has no lasting
    // owner, so null is returned instead of this address; clearing with a null image returns null
    // as well.
    QImage* raw = image.get();
    if (!setItem(task, DrawingImage, image ? MPaintContextItem::HoldingImage(std::move(image)) : nullptr))
        return nullptr;
    return raw;
}

QPainter* PaintContextItems::getContextPainter(const TaskShared& task)
{
    return static_cast<QPainter*>(addressOf(contextOf(task), Painter));
}

QPainter* PaintContextItems::setContextPainter(const TaskShared& task, std::unique_ptr<QPainter> painter)
{
    QPainter* raw = painter.get();
    NReflection::MObject::Shared item;
    if (painter) {
        // The painter's item shares ownership of the image it paints on, because a QPainter must
        // end before its device is destroyed. This works only if the drawing image was stored
        // first.
        const auto drawing = std::dynamic_pointer_cast<MPaintContextItem>(itemOf(task, DrawingImage));
        item = MPaintContextItem::Holding(std::move(painter), drawing ? drawing->owned() : nullptr);
    }
    if (!setItem(task, Painter, item))
        return nullptr;
    return raw;
}

PaintContextItems::ImageShared PaintContextItems::getContextImage(const TaskShared& task)
{
    return NMedia::MImage::Cast(itemOf(task, FrameImage));
}

bool PaintContextItems::setContextImage(const TaskShared& task, const ImageShared& image)
{
    return setItem(task, FrameImage, image);
}

PaintContextItems::ImageShared PaintContextItems::getContextLayerImage(const TaskShared& task)
{
    return NMedia::MImage::Cast(itemOf(task, LayerImage));
}

QImage* PaintContextItems::getContextLayerQtImage(const TaskShared& task)
{
    return static_cast<QImage*>(addressOf(contextOf(task), LayerQtImage));
}

bool PaintContextItems::setContextLayerImage(const TaskShared& task, const ImageShared& image,
                                             std::unique_ptr<QImage> qimage)
{
    // Both forms of the layer are replaced together: a null qimage clears the old Qt image, so it
    // can't outlast the buffer it belonged to. If the first store fails, the second is not tried.
    return setItem(task, LayerImage, image) &&
           setItem(task, LayerQtImage, qimage ? MPaintContextItem::Holding(std::move(qimage)) : nullptr);
}

PaintContextItems::ImageShared PaintContextItems::getContextMaskImage(const TaskShared& task)
{
    return NMedia::MImage::Cast(itemOf(task, MaskImage));
}

QImage* PaintContextItems::getContextMaskQtImage(const TaskShared& task)
{
    return static_cast<QImage*>(addressOf(contextOf(task), MaskQtImage));
}

bool PaintContextItems::setContextMaskImage(const TaskShared& task, const ImageShared& image,
                                            std::unique_ptr<QImage> qimage)
{
    // Same pairing as for the layer: the Qt form is replaced or cleared along with the buffer.
    return setItem(task, MaskImage, image) &&
           setItem(task, MaskQtImage, qimage ? MPaintContextItem::Holding(std::move(qimage)) : nullptr);
}

const QRect* PaintContextItems::getContextDrawingRegion(const TaskShared& task)
{
    return static_cast<const QRect*>(addressOf(contextOf(task), DrawingRegion));
}

bool PaintContextItems::setContextDrawingRegion(const TaskShared& task, std::unique_ptr<QRect> region)
{
    return setItem(task, DrawingRegion, region ? MPaintContextItem::Holding(std::move(region)) : nullptr);
}

bool PaintContextItems::storeDrawingImage(const TaskShared& task)
{
    const QImage* drawing = getContextDrawingImage(task);
    const auto frame = getContextImage(task);
    if (!drawing || !frame)
        return false;
    // Written into the frame's own channels: a drawing never adds an alpha channel to a frame.
    const QRect* region = getContextDrawingRegion(task);
    // The region is in frame pixels; a part of a frame holds them from where it lies in the frame, and of
    // a drawing that reaches beyond it only what it holds goes back.
    const QPoint origin(static_cast<int>(frame->getFrameX()), static_cast<int>(frame->getFrameY()));
    if (region) {
        // Example: a frame part at (100, 0) of 200 x 100 and a region at (50, 10) of 100 x 50
        // share the 50 x 50 pixels from (100, 10).
        const QRect held = *region & QRect(origin, QSize(static_cast<int>(frame->getWidth()),
                                                         static_cast<int>(frame->getHeight())));
        if (held != *region) {
            // No overlap means nothing has to go back, which counts as success; a partial overlap
            // with a drawing that is not deep is refused.
            if (held.isEmpty() || !isDeepFormat(drawing->format()))
                return held.isEmpty();
            // From frame pixels to pixels of the drawing, whose corner is the region's corner:
            // (100, 10) in the example becomes (50, 0).
            const QRect inDrawing = held.translated(-region->topLeft());
            // A view on the drawing's own memory, not a copy: it starts at the first held pixel
            // and keeps the full row stride to step from line to line. It must not outlive the
            // drawing.
            const QImage part(drawing->constBits() + inDrawing.y() * drawing->bytesPerLine() +
                                  inDrawing.x() * (drawing->depth() / 8),
                              inDrawing.width(), inDrawing.height(), drawing->bytesPerLine(),
                              drawing->format());
            // The target position counts from the corner of the frame part, so the example writes
            // at (0, 10).
            return qImageChangesIntoImage(part, frame, held.topLeft() - origin);
        }
    }
    // A deep drawing changes the frame only where it drew: the rest keeps the frame's own floats.
    if (qImageChangesIntoImage(*drawing, frame, region ? region->topLeft() - origin : QPoint()))
        return true;
    // The whole copy is left to an 8-bit drawing without a region; one with a region covers just
    // part of the frame, so it fails here instead.
    return !region && !isDeepFormat(drawing->format()) && qImageIntoImage(*drawing, frame);
}

} // namespace NImage
