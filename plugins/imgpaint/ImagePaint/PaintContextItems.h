#pragma once

#include "Media/MImage.h"
#include "Process/MTask.h"

#include <QImage>
#include <QPainter>

#include <memory>

namespace NImage {

// The items of a paint task's operation context through which the drawing passes of the painted objects,
// their sub-operations and the filters painted with them share the painter and the images of one task.
// Sub-tasks made for sub-operations share the context and so the items; a filter of another plug-in reads
// the layer image (an image buffer) by its index.
//
// The Qt objects are owned by their items: replacing an item, or the end of the context with its task,
// frees what it held. The setters take the new object over and free the one replaced.
class PaintContextItems
{
public:
    using TaskShared = std::shared_ptr<NProcess::MTask>;
    using ContextShared = std::shared_ptr<NReflection::MContext>;
    using ImageShared = NMedia::MImage::Shared;

    // The device the painter draws on: the Qt image of the paint passes (the drawing image), or the
    // printer of a print job, whose painter draws straight onto the page.
    static constexpr uint64_t PaintDevice = 100;
    static constexpr uint64_t DrawingImage = PaintDevice;
    static constexpr uint64_t Painter = 101;
    // The image buffer the drawing image was made from and is written back into.
    static constexpr uint64_t FrameImage = 102;
    static constexpr uint64_t MaskImage = 103;
    static constexpr uint64_t MaskQtImage = 104;
    // The object's own content alone, as an image buffer, and as a Qt image.
    static constexpr uint64_t LayerImage = 105;
    static constexpr uint64_t LayerQtImage = 106;
    // The part of the frame the drawing image was filled from, when the drawing is known to stay inside it:
    // the drawing image has its size and holds its pixels; without the item it holds the whole frame.
    static constexpr uint64_t DrawingRegion = 107;

    // Null without a context or item, and for an item that holds no typed device.
    static QPaintDevice* getContextPaintDevice(const TaskShared& task);
    static QPaintDevice* getContextPaintDevice(const ContextShared& context);
    // A device and a painter on it that the context does not own (a print job's printer and painter);
    // null clears the item.
    static bool setContextPaintDevice(const TaskShared& task, QPaintDevice* device);
    static bool setContextBorrowedPainter(const TaskShared& task, QPainter* painter);
    // Null without a context or item, and when the device is no image (a printer).
    static QImage* getContextDrawingImage(const TaskShared& task);
    static QImage* getContextDrawingImage(const ContextShared& context);
    static QImage* setContextDrawingImage(const TaskShared& task, std::unique_ptr<QImage> image);
    static QPainter* getContextPainter(const TaskShared& task);
    // The painter keeps the drawing image of the context alive while it lives.
    static QPainter* setContextPainter(const TaskShared& task, std::unique_ptr<QPainter> painter);
    static ImageShared getContextImage(const TaskShared& task);
    static bool setContextImage(const TaskShared& task, const ImageShared& image);
    static ImageShared getContextLayerImage(const TaskShared& task);
    static QImage* getContextLayerQtImage(const TaskShared& task);
    static bool setContextLayerImage(const TaskShared& task, const ImageShared& image,
                                     std::unique_ptr<QImage> qimage);
    static ImageShared getContextMaskImage(const TaskShared& task);
    static QImage* getContextMaskQtImage(const TaskShared& task);
    static bool setContextMaskImage(const TaskShared& task, const ImageShared& image,
                                    std::unique_ptr<QImage> qimage);
    // Null without a context or item.
    static const QRect* getContextDrawingRegion(const TaskShared& task);
    static bool setContextDrawingRegion(const TaskShared& task, std::unique_ptr<QRect> region);
    // Copies the drawing image into the frame image, into the drawing region where there is one; false when
    // either is missing. A deep drawing image changes only the pixels drawn on: the others keep every value
    // they hold. An 8-bit one (a drawing of the whole frame alone) is copied whole.
    static bool storeDrawingImage(const TaskShared& task);

    // The address an item holds, or null.
    static void* addressOf(const ContextShared& context, uint64_t index);
    // Stores the item with the context's notifications off; false without a context.
    static bool setItem(const TaskShared& task, uint64_t index, const NReflection::MObject::Shared& item);
};

} // namespace NImage
