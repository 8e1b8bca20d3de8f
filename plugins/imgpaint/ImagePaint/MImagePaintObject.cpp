#include "ImagePaint/MImagePaintObject.h"

#include "Core/BandSchedule.h"
#include "Core/FloatingPoint.h"
#include "ImagePaint/DrawnBandCache.h"
#include "ImagePaint/MImagePaintFilter.h"
#include "ImagePaint/PaintContextItems.h"
#include "ImagePaint/QImageConversion.h"
#include "Media/MMediaDocument.h"
#include "Model/MDocumentFrame.h"
#include "Process/MOperationContext.h"
#include "Process/MOperationSequence.h"
#include "Process/MOperationTask.h"
#include "Process/MTaskController.h"
#include "Reflection/ClassDefinition.h"
#include "Reflection/MSize.h"

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <exception>
#include <iomanip>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

namespace NImage {

using namespace NReflection;
using NProcess::MOperation;
using NProcess::MOperationContext;
using NProcess::MOperationTask;
using Items = PaintContextItems;

namespace {

struct BlendMode
{
    QPainter::CompositionMode mode;
};

// In the order of the "Blend" choices.
constexpr QPainter::CompositionMode kBlendModes[] = {
    QPainter::CompositionMode_SourceOver, QPainter::CompositionMode_Plus,
    QPainter::CompositionMode_Difference, QPainter::CompositionMode_Multiply,
    QPainter::CompositionMode_Screen,     QPainter::CompositionMode_Overlay,
    QPainter::CompositionMode_Lighten,    QPainter::CompositionMode_Darken,
    QPainter::CompositionMode_SoftLight,  QPainter::CompositionMode_HardLight,
    QPainter::CompositionMode_ColorBurn,  QPainter::CompositionMode_ColorDodge,
};

double canvasSide(const std::shared_ptr<MCompound>& canvas, const char* field)
{
    const auto side = canvas ? MSize::Cast(canvas->getField(field)) : nullptr;
    return side ? static_cast<double>(side->getValue()) : 0.0;
}

// A layer side in whole frame pixels; what is no number or negative gives 0.
int layerSide(double value)
{
    if (!(value > 0.0))
        return 0;
    return static_cast<int>(std::trunc(std::min(value, 1.0e9)));
}

bool switchOf(const MOperation::Shared& operation, const char* name)
{
    const auto parameter = NProcess::MBooleanParameter::Cast(operation ? operation->getField(name) : nullptr);
    return parameter && parameter->getValue(nullptr);
}

double wholeDegrees(double angle)
{
    return std::isfinite(angle) ? std::trunc(angle) : 0.0;
}

// The pixels an image holds, as pixels of its frame (a part of a frame lies where it lies in it); empty
// without one.
QRect frameRectOf(const NMedia::MImage::Shared& frame)
{
    return frame ? QRect(static_cast<int>(frame->getFrameX()), static_cast<int>(frame->getFrameY()),
                         static_cast<int>(frame->getWidth()), static_cast<int>(frame->getHeight()))
                 : QRect();
}

// The whole frame an image is a part of, in its pixels.
QRect wholeFrameOf(const NMedia::MImage::Shared& frame)
{
    return frame ? QRect(0, 0, static_cast<int>(frame->getFrameWidth()),
                         static_cast<int>(frame->getFrameHeight()))
                 : QRect();
}

// The memory a thread draws its bands of a drawing in, kept from band to band and from run to run: a
// drawing as large as the canvas's part would be fresh pages each run, which take longer to come in than to
// fill. A band of more than KeptBytes gets memory of its own, freed after it.
class BandMemory
{
public:
    static constexpr std::size_t KeptBytes = std::size_t(16) << 20;

    uchar* bytes(std::size_t count)
    {
        if (count > KeptBytes) {
            m_own.reset(new uchar[count]);
            return m_own.get();
        }
        thread_local std::vector<uchar> kept;
        if (kept.size() < count)
            kept.resize(count);
        return kept.data();
    }

private:
    std::unique_ptr<uchar[]> m_own;
};

// The part of a Qt image that the rectangle (its pixels) covers, sharing its memory.
QImage areaOf(QImage& image, const QRect& area)
{
    const int bytes = image.depth() / 8;
    return QImage(image.bits() + area.y() * image.bytesPerLine() + area.x() * bytes, area.width(),
                  area.height(), image.bytesPerLine(), image.format());
}

} // namespace

ZAVREK_DEFINE_CLASS(MImagePaintObject, "MImageObject", ZAVREK_NO_FIELDS,
                    type->getBitField()->setBit(TYPE_ISABSTRACT, true);)

QPointF MImagePaintObject::Placement::topLeft() const
{
    return QPointF(scale * centre.x() - scale * size.width() * 0.5,
                   scale * centre.y() - scale * size.height() * 0.5);
}

QSizeF MImagePaintObject::Placement::scaledSize() const
{
    return QSizeF(scale * size.width(), scale * size.height());
}

bool MImagePaintObject::initialize()
{
    return initializeFrom(nullptr);
}

bool MImagePaintObject::acceptsPass(uint64_t, const std::shared_ptr<MOperationTask>&)
{
    return true;
}

QSizeF MImagePaintObject::getCanvasSize(const ContextShared& context)
{
    const auto operationContext = MOperationContext::Cast(context);
    const auto frame = operationContext ? operationContext->getDocumentFrame() : nullptr;
    const auto document = frame ? frame->getDocument() : nullptr;
    // A frame of a folder of photographs has the size of its own picture: the document's channel tells it
    // without making the frame.
    const auto shown = NMedia::MMediaDocument::Cast(document);
    const auto channel = shown ? shown->getChannel() : nullptr;
    uint64_t width = 0;
    uint64_t height = 0;
    if (channel && channel->getFrameSize(frame->getIndexValue(), 1.0f, width, height))
        return QSizeF(static_cast<double>(width), static_cast<double>(height));
    const auto canvas = document ? MCompound::Cast(document->getField("Canvas")) : nullptr;
    return QSizeF(canvasSide(canvas, "Width"), canvasSide(canvas, "Height"));
}

QPointF MImagePaintObject::absoluteValueOf(const std::shared_ptr<NProcess::MPointParameter>& parameter,
                                           const std::shared_ptr<MOperationContext>& context,
                                           const QSizeF& reference)
{
    if (!parameter)
        return QPointF(0.0, 0.0);
    if (parameter->getUsePercentileValue()) {
        const auto percent = parameter->getPercentileValue(context);
        return QPointF(percent.x / 100.0 * reference.width(), percent.y / 100.0 * reference.height());
    }
    const auto value = parameter->getAbsoluteValue(context);
    return QPointF(value.x, value.y);
}

MImagePaintObject::Placement MImagePaintObject::getPlacement(const TaskShared& task)
{
    Placement placement;
    const auto context = getOperationContext(task);
    if (!context)
        return placement;
    if (context->getFrameScale())
        placement.scale = context->getFrameScaleValue();
    placement.preview = isPreviewWidget(task);
    const QSizeF canvas = getCanvasSize(context);
    placement.centre = absoluteValueOf(getPosition(), context, canvas);
    const QPointF size = absoluteValueOf(getSize(), context, canvas);
    placement.size = QSizeF(size.x(), size.y());
    return placement;
}

void MImagePaintObject::updateBoundaries(const QSizeF& canvas)
{
    const double w = canvas.width();
    const double h = canvas.height();
    if (const auto size = getSize())
        (void)size->updateBoundaries(NCore::Rectangle{0, 0, 10 * w, 10 * h},
                                     NCore::Rectangle{0, 0, 1000, 1000});
    if (const auto position = getPosition())
        (void)position->updateBoundaries(NCore::Rectangle{-10 * w, -10 * h, 10 * w, 10 * h},
                                         NCore::Rectangle{-1000, -1000, 1000, 1000});
    const QPointF objectSize = absoluteValueOf(getSize(), nullptr, canvas);
    const double ow = objectSize.x();
    const double oh = objectSize.y();
    if (const auto offset = getSourceOffset())
        (void)offset->updateBoundaries(NCore::Rectangle{-10 * ow, -10 * oh, 10 * ow, 10 * oh},
                                       NCore::Rectangle{-1000, -1000, 1000, 1000});
    if (const auto sourceSize = getSourceSize())
        (void)sourceSize->updateBoundaries(NCore::Rectangle{0, 0, 10 * ow, 10 * oh},
                                           NCore::Rectangle{0, 0, 1000, 1000});
}

bool MImagePaintObject::doInitialize(const TaskShared& task)
{
    // The placement is computed from the canvas where it is read (getPlacement): the parameters stay as
    // the user's thread keeps them.
    return task != nullptr;
}

bool MImagePaintObject::isOverlay(const TaskShared& task)
{
    const auto overlay = getOverlay();
    return overlay && overlay->getValue(getOperationContext(task));
}

bool MImagePaintObject::changesInPass(uint64_t pass, const TaskShared& task)
{
    return pass == 0 || (pass == 1 && (isOverlay(task) || hasOverlayPaintFilters(task)));
}

QPainter::CompositionMode MImagePaintObject::getCompositionMode(const TaskShared& task)
{
    const auto blend = getBlend();
    if (!blend)
        return QPainter::CompositionMode_SourceOver;
    const uint64_t index = blend->getCurrentIndex(getOperationContext(task));
    return index < std::size(kBlendModes) ? kBlendModes[index] : QPainter::CompositionMode_SourceOver;
}

void MImagePaintObject::setRenderHints(QPainter& painter)
{
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setRenderHint(QPainter::SmoothPixmapTransform);
    painter.setRenderHint(QPainter::TextAntialiasing);
}

QImage* MImagePaintObject::getDrawingImage(const TaskShared& task, const ImageShared& image,
                                           const QRect* region)
{
    if (QImage* drawing = Items::getContextDrawingImage(task))
        return drawing;
    // Another device (a print job's printer) is drawn on as it is: no image stands in for it.
    if (Items::getContextPaintDevice(task))
        return nullptr;
    const ImageShared source = image ? image : getOutputImage(task);
    if (!source || !source->getImage() || source->getWidth() == 0 || source->getHeight() == 0)
        return nullptr;
    // In frame pixels: a part of a frame is drawn on where it lies in the frame.
    const QRect whole = frameRectOf(source);
    const QRect area = region ? *region & (drawsOnItsWholeReach() ? wholeFrameOf(source) : whole) : whole;
    const QRect held = area & whole;
    if (held.isEmpty())
        return nullptr;
    // What the drawing holds beyond the part is never drawn on (the painter is held to the part), read
    // or taken back: its memory is never written either.
    auto drawing = std::make_unique<QImage>(area.size(), DeepFormat);
    if (drawing->isNull())
        return nullptr;
    QImage heldArea = areaOf(*drawing, held.translated(-area.topLeft()));
    if (!imageAreaToQImage(source, heldArea, held.topLeft() - whole.topLeft()))
        return nullptr;
    if (!Items::setContextImage(task, source))
        return nullptr;
    if ((area != whole || source->isFramePart()) &&
        !Items::setContextDrawingRegion(task, std::make_unique<QRect>(area)))
        return nullptr;
    return Items::setContextDrawingImage(task, std::move(drawing));
}

bool MImagePaintObject::makeDrawing(const TaskShared& task, const QRect& reach)
{
    if (Items::getContextPaintDevice(task))
        return true;
    return !reach.isEmpty() && getDrawingImage(task, nullptr, &reach);
}

bool MImagePaintObject::beginPaint(const TaskShared& task, const ImageShared& image)
{
    QPaintDevice* device = Items::getContextPaintDevice(task);
    if (!device)
        device = getDrawingImage(task, image);
    if (!device)
        return false;
    const Placement placement = getPlacement(task);
    const double opacity = opacityOf(task);
    QPainter* painter = Items::getContextPainter(task);
    if (!painter) {
        painter = Items::setContextPainter(task, std::make_unique<QPainter>());
        if (!painter)
            return false;
        (void)painter->begin(device);
        // A drawing image of a part of the frame is drawn on in the frame's pixels all the same. One that
        // reaches beyond the part (drawsOnItsWholeReach) is drawn on within the part alone.
        if (const QRect* region = Items::getContextDrawingRegion(task)) {
            painter->translate(-QPointF(region->topLeft()));
            const auto frame = Items::getContextImage(task);
            const QRect held = frame ? *region & frameRectOf(frame) : *region;
            if (held != *region)
                painter->setClipRect(held);
        }
        setRenderHints(*painter);
        painter->setCompositionMode(isOverlay(task) ? QPainter::CompositionMode_SourceOver
                                                    : getCompositionMode(task));
    }
    painter->save();
    painter->translate(placement.topLeft());
    painter->setPen(Qt::NoPen);
    painter->setBrush(Qt::NoBrush);
    painter->setOpacity(opacity);
    return true;
}

double MImagePaintObject::opacityOf(const TaskShared& task)
{
    const auto opacity = getOpacity();
    const double value = std::clamp(opacity ? opacity->getValue(getOperationContext(task)) : 1.0, 0.0, 1.0);
    // NaN fails both bounds of the clamp and stays NaN.
    return std::isnan(value) ? 1.0 : value;
}

QRect MImagePaintObject::reachOf(const Placement& placement, double margin, const QRect& frame)
{
    const QSizeF size = placement.scaledSize();
    const double half = std::hypot(size.width(), size.height()) / 2.0 + margin;
    // A box far larger than any frame would not fit whole pixel numbers: it reaches the whole frame.
    if (!(half < 1.0e7))
        return frame;
    const QPointF centre = placement.topLeft() + QPointF(size.width() / 2.0, size.height() / 2.0);
    const QRectF around(centre.x() - half, centre.y() - half, 2.0 * half, 2.0 * half);
    // Empty for an object wholly outside the frame.
    return around.toAlignedRect() & frame;
}

bool MImagePaintObject::endPaint(const TaskShared& task)
{
    QPainter* painter = Items::getContextPainter(task);
    if (!painter || !Items::getContextPaintDevice(task))
        return false;
    painter->restore();
    if (Items::getContextImage(task)) {
        // The drawing is complete once the painter has ended.
        painter->end();
        (void)Items::storeDrawingImage(task);
        dropDrawing(task);
    }
    return true;
}

void MImagePaintObject::dropDrawing(const TaskShared& task)
{
    // Without a frame image of its own the pass draws on a device and a painter that it was handed
    // (a printer's page), which it must leave to their owner.
    if (!Items::getContextImage(task))
        return;
    (void)Items::setContextImage(task, nullptr);
    (void)Items::setContextPainter(task, nullptr);
    (void)Items::setContextDrawingImage(task, nullptr);
    (void)Items::setContextDrawingRegion(task, nullptr);
}

bool MImagePaintObject::paintContent(const TaskShared&, QPainter&, bool)
{
    return false;
}

bool MImagePaintObject::paintLayerContent(const TaskShared&, QPainter&, bool)
{
    return false;
}

bool MImagePaintObject::paintOverlayContent(const TaskShared&, QPainter&, bool)
{
    return false;
}

bool MImagePaintObject::createLayerImage(const TaskShared& task, ImageShared& layer, QImage*& layerQt,
                                         bool useLayerHook)
{
    if (!task || !task->getContext())
        return false;
    const QSizeF scaled = getPlacement(task).scaledSize();
    const int width = layerSide(scaled.width());
    const int height = layerSide(scaled.height());
    // A layer larger than any picture the system holds cannot be had; the steps that need it are skipped.
    if (static_cast<double>(width) * height > static_cast<double>(NMedia::MImage::getPixelLimit()))
        return false;
    layer = NMedia::MImage::Create(width, height, 1, 4);
    auto qimage = std::make_unique<QImage>(width, height, DeepFormat);
    if (!qimage->isNull())
        qimage->fill(QColor(0, 0, 0, 0));
    layerQt = qimage.get();
    if (!Items::setContextLayerImage(task, layer, std::move(qimage)))
        return false;
    if (!layerQt->isNull()) {
        QPainter painter(layerQt);
        setRenderHints(painter);
        if (useLayerHook)
            paintLayerContent(task, painter, false);
        else
            paintContent(task, painter, false);
        painter.end();
        (void)qImageToImage(*layerQt, layer);
    }
    return true;
}

bool MImagePaintObject::getLayerImage(const TaskShared& task, ImageShared& layer, QImage*& layerQt,
                                      bool create, bool useLayerHook)
{
    if (!task || !task->getContext())
        return false;
    layer = Items::getContextLayerImage(task);
    layerQt = Items::getContextLayerQtImage(task);
    if (!layer || !layerQt)
        return create && createLayerImage(task, layer, layerQt, useLayerHook);
    return true;
}

void MImagePaintObject::forEachSubOperation(const std::function<void(const MOperation::Shared&)>& visit)
{
    const auto sequence = getSubOperations();
    if (!sequence)
        return;
    const uint64_t count = sequence->getOperationCount();
    for (uint64_t index = 0; index < count; ++index)
        if (const auto operation = sequence->getOperation(index))
            visit(operation);
}

bool MImagePaintObject::isSubOperationOf(SubKind kind, const MOperation::Shared& subOperation,
                                         const TaskShared& task)
{
    if (!subOperation->isEnabled(task))
        return false;
    const auto type = subOperation->getType();
    const bool paintFilter = type && type->is(MImagePaintFilter::Class());
    const auto* painted = paintFilter ? dynamic_cast<MImagePaintFilter*>(subOperation.get()) : nullptr;
    const bool overlayPaint = painted && const_cast<MImagePaintFilter*>(painted)->isParentOverlay();
    switch (kind) {
    case SubKind::Layer:
        return switchOf(subOperation, "ApplyToObjectLayer");
    case SubKind::OverlayPaint:
        return overlayPaint;
    case SubKind::Image:
        break;
    }
    if (switchOf(subOperation, "ApplyToObjectLayer") || overlayPaint)
        return false;
    const auto operationTask = MOperationTask::Cast(task);
    const auto types = operationTask ? operationTask->getOperationTypes() : nullptr;
    return !types || (type && type->is(types));
}

bool MImagePaintObject::anySubOperationOf(SubKind kind, const TaskShared& task)
{
    bool any = false;
    forEachSubOperation([&](const MOperation::Shared& operation) {
        if (!any && isSubOperationOf(kind, operation, task))
            any = true;
    });
    return any;
}

bool MImagePaintObject::hasLayerFilters(const TaskShared& task)
{
    return anySubOperationOf(SubKind::Layer, task);
}

bool MImagePaintObject::hasImageFilters(const TaskShared& task)
{
    // Every enabled filter on the object's own pixels counts here, whatever the type filter says.
    bool any = false;
    forEachSubOperation([&](const MOperation::Shared& operation) {
        if (!any && operation->isEnabled(task) && !switchOf(operation, "ApplyToObjectLayer"))
            any = true;
    });
    return any;
}

bool MImagePaintObject::hasOverlayPaintFilters(const TaskShared& task)
{
    return anySubOperationOf(SubKind::OverlayPaint, task);
}

bool MImagePaintObject::applyImageFilters(ImageShared& layer, const TaskShared& task)
{
    forEachSubOperation([&](const MOperation::Shared& operation) {
        if (layer && isSubOperationOf(SubKind::Image, operation, task))
            (void)applySubOperation(layer, operation, task);
    });
    return layer != nullptr;
}

bool MImagePaintObject::applySubOperation(ImageShared& image, const MOperation::Shared& subOperation,
                                          const TaskShared& task)
{
    const auto context = getOperationContext(task);
    if (!subOperation || !context)
        return image != nullptr;
    const auto subTask = MOperationTask::Create(subOperation, NProcess::MTaskController::Create(), context,
                                                nullptr, std::string());
    if (!subOperation->isEnabled(task))
        return image != nullptr;
    const auto operationTask = MOperationTask::Cast(task);
    const auto types = operationTask ? operationTask->getOperationTypes() : nullptr;
    if (types && !(subOperation->getType() && subOperation->getType()->is(types)))
        return image != nullptr;
    const uint64_t pass = context->getPassValue();
    subTask->setInputObject(image);
    (void)subTask->execute(pass, pass);
    task->addMessages(*subTask);
    image = NMedia::MImage::Cast(subTask->getOutputObject());
    return image != nullptr;
}

bool MImagePaintObject::runPaintFilters(QPainter* painter, const QSizeF& size, float angle,
                                        ImageShared& image, const TaskShared& task, bool overlay)
{
    const auto context = getOperationContext(task);
    if (!hasSubOperations() || !context)
        return false;
    if (painter && !NCore::FloatingPoint::DoubleAlmostEqual(angle, 0.0, 0.001, 0.001)) {
        painter->translate(size.width() * 0.5, size.height() * 0.5);
        painter->rotate(angle);
        painter->translate(-size.width() * 0.5, -size.height() * 0.5);
    }
    const auto operationTask = MOperationTask::Cast(task);
    const auto types = operationTask ? operationTask->getOperationTypes() : nullptr;
    forEachSubOperation([&](const MOperation::Shared& operation) {
        const auto type = operation->getType();
        auto* filter = type && type->is(MImagePaintFilter::Class())
                           ? dynamic_cast<MImagePaintFilter*>(operation.get())
                           : nullptr;
        if (!filter || !filter->isParentOverlay())
            return;
        if (!operation->isEnabled(task) || (types && !type->is(types)))
            return;
        const auto subTask = MOperationTask::Create(operation, NProcess::MTaskController::Create(), context,
                                                    nullptr, std::string());
        subTask->setInputObject(image);
        if (overlay)
            (void)filter->paintFilterOverlay(subTask);
        else
            (void)filter->paintFilter(subTask);
        task->addMessages(*subTask);
        image = NMedia::MImage::Cast(subTask->getOutputObject());
    });
    return true;
}

bool MImagePaintObject::getContextMaskImage(const TaskShared& task, ImageShared& mask, QImage*& maskQt,
                                            bool create)
{
    if (!task || !task->getContext())
        return false;
    mask = Items::getContextMaskImage(task);
    if (QImage* held = Items::getContextMaskQtImage(task))
        maskQt = held;
    if (mask)
        return true;
    return create && createMaskImage(task, mask, maskQt, 0, 0);
}

bool MImagePaintObject::createMaskImage(const TaskShared& task, ImageShared& mask, QImage*& maskQt, int dx,
                                        int dy)
{
    if (!task || !task->getContext())
        return false;
    const ImageShared canvas = getOutputImage(task);
    if (!canvas || !canvas->getImage() || canvas->getWidth() == 0 || canvas->getHeight() == 0) {
        mask = nullptr;
        return false;
    }
    mask = NMedia::MImage::Create(static_cast<int>(canvas->getWidth()), static_cast<int>(canvas->getHeight()),
                                  static_cast<unsigned>(canvas->getDepth()),
                                  static_cast<unsigned>(canvas->getSpectrum()));
    auto qimage = std::make_unique<QImage>(static_cast<int>(canvas->getWidth()),
                                           static_cast<int>(canvas->getHeight()), DeepFormat);
    if (qimage->isNull()) {
        mask = nullptr;
        return false;
    }
    qimage->fill(QColor(0, 0, 0, 0));
    maskQt = qimage.get();
    if (!Items::setContextMaskImage(task, mask, std::move(qimage)))
        return false;
    {
        QPainter painter(maskQt);
        setRenderHints(painter);
        painter.translate(getPlacement(task).topLeft() + QPointF(dx, dy));
        // The layer is placed as the object draws it; a preview turns it too.
        const auto rotate = getRotate();
        if (const QImage* layerQt = Items::getContextLayerQtImage(task); layerQt && !layerQt->isNull())
            drawRotatedImage(painter, *layerQt,
                             wholeDegrees(rotate ? rotate->getValue(getOperationContext(task)) : 0.0));
    }
    return qImageToImage(*maskQt, mask);
}

QRect MImagePaintObject::filterLayer(const TaskShared& task, QImage*& maskQt)
{
    ImageShared mask;
    maskQt = nullptr;
    if (!getContextMaskImage(task, mask, maskQt, true))
        return QRect();
    // The count is read before every step: a filter may change the sequence it stands in.
    const auto sequence = getSubOperations();
    for (uint64_t index = 0; mask && sequence && index < sequence->getOperationCount(); ++index) {
        const auto operation = sequence->getOperation(index);
        if (operation && isSubOperationOf(SubKind::Layer, operation, task))
            (void)applySubOperation(mask, operation, task);
    }
    // A filter that left no picture, or one of another size, leaves nothing to draw.
    if (!maskQt || !mask || !imageToQImage(mask, *maskQt))
        return QRect();
    return opaqueRect(*maskQt);
}

void MImagePaintObject::drawMask(QPainter& painter, const QPointF& topLeft, const QImage& maskQt,
                                 const QRect& visible)
{
    if (visible.isNull())
        return;
    painter.translate(-topLeft);
    painter.drawImage(visible, maskQt, visible);
    painter.translate(topLeft);
}

bool MImagePaintObject::paintLayerFilters(QPainter& painter, const QPointF& topLeft, const ImageShared& layer,
                                          QImage*, const TaskShared& task)
{
    QImage* maskQt = nullptr;
    const QRect visible = filterLayer(task, maskQt);
    if (maskQt)
        drawMask(painter, topLeft, *maskQt, visible);
    return layer != nullptr;
}

double MImagePaintObject::contentMargin(const TaskShared&)
{
    return -1.0;
}

QRect MImagePaintObject::drawingBounds(const TaskShared& task, const QRect& frame)
{
    // A layer is drawn turned about its centre with smooth sampling: it can touch a pixel beyond its box.
    constexpr double LayerMargin = 2.0;
    const Placement placement = getPlacement(task);
    if (placement.preview || hasLayerFilters(task))
        return frame;
    const bool overlayPass = isOverlayPass(task);
    if (overlayPass && hasOverlayPaintFilters(task))
        return frame;
    double margin = contentMargin(task);
    // In the normal pass filters on the object's own pixels leave its content inside the layer; the overlay
    // pass draws the layer and the content on the frame both.
    if (!overlayPass && hasImageFilters(task))
        margin = LayerMargin;
    else if (overlayPass && margin >= 0.0)
        margin = std::max(margin, LayerMargin);
    if (!(margin >= 0.0))
        return frame;
    return contentReach(task, placement, margin, frame);
}

QRect MImagePaintObject::contentReach(const TaskShared&, const Placement& placement, double margin,
                                      const QRect& frame)
{
    return reachOf(placement, margin, frame);
}

bool MImagePaintObject::inputRegion(const TaskShared& task, const NCore::PixelRect& output,
                                    const NCore::PixelRect&, NCore::PixelRect& input)
{
    if (isPreviewWidget(task) || hasLayerFilters(task) ||
        (isOverlayPass(task) && hasOverlayPaintFilters(task)) || !drawsParts(task))
        return false;
    input = output;
    return true;
}

bool MImagePaintObject::drawsParts(const TaskShared&)
{
    return false;
}

bool MImagePaintObject::paintObject(const TaskShared& task)
{
    const Placement placement = getPlacement(task);
    const bool layered = hasLayerFilters(task) && !placement.preview;
    const bool filtered = hasImageFilters(task);
    const auto rotate = getRotate();
    const double angle =
        placement.preview ? 0.0 : wholeDegrees(rotate ? rotate->getValue(getOperationContext(task)) : 0.0);
    // The layer and the filters over it come first: where they leave pixels is the part of the frame that the
    // drawing needs.
    ImageShared layer;
    QImage* layerQt = nullptr;
    bool drawable = false;
    if (filtered && getLayerImage(task, layer, layerQt, true, false))
        // A filter that leaves no picture, or one of another size, leaves nothing to draw of the object.
        drawable = applyImageFilters(layer, task) && imageToQImage(layer, *layerQt);
    QImage* maskQt = nullptr;
    QRect visible;
    if (layered && getLayerImage(task, layer, layerQt, true, false))
        visible = filterLayer(task, maskQt);
    const auto output = getOutputImage(task);
    const QRect frameRect = frameRectOf(output);
    const QRect reach = layered                  ? visible & frameRect
                        : drawsOnItsWholeReach() ? drawingBounds(task, wholeFrameOf(output))
                                                 : drawingBounds(task, frameRect);
    if (!layered && !filtered && paintContentInBands(task, placement, reach))
        return true;
    if (!makeDrawing(task, reach))
        return !frameRect.isEmpty();
    (void)beginPaint(task, nullptr);
    QPainter* painter = Items::getContextPainter(task);
    if (!painter) {
        (void)endPaint(task);
        return false;
    }
    if (!layered && !filtered)
        paintContent(task, *painter, !placement.preview);
    else if (!layered && drawable)
        (void)drawRotatedImage(*painter, *layerQt, angle);
    else if (layered && maskQt)
        drawMask(*painter, placement.topLeft(), *maskQt, visible);
    (void)endPaint(task);
    return true;
}

bool MImagePaintObject::paintsInBands(const TaskShared&)
{
    return false;
}

std::string MImagePaintObject::bandDrawingKey(const TaskShared&)
{
    return std::string();
}

bool MImagePaintObject::paintContentInBands(const TaskShared& task, const Placement& placement,
                                            const QRect& reach)
{
    // A band is an image of its rows of the drawing: the content may set the painter's clip itself. Qt
    // draws a glyph an image's edge cuts otherwise than one it holds whole, so the bands lie at fixed rows
    // of the frame, whatever part is drawn and however many threads draw it, and a part and the whole
    // frame are cut alike.
    constexpr int FrameBandRows = 64;
    if (reach.isEmpty() || Items::getContextPaintDevice(task) || Items::getContextPainter(task))
        return false;
    const auto frame = getOutputImage(task);
    if (!frame || !frame->getImage() || frame->getWidth() == 0 || frame->getHeight() == 0)
        return false;
    // The drawing covers the area, in frame pixels, as the drawing image of one painter would
    // (getDrawingImage); of it only what the frame holds is filled and taken back.
    const QRect whole = frameRectOf(frame);
    const QRect area = reach & (drawsOnItsWholeReach() ? wholeFrameOf(frame) : whole);
    if ((area & whole).isEmpty())
        return false;
    // The content may ask for the frame it draws on, as it would of one painter's drawing.
    if (!Items::setContextImage(task, frame))
        return false;
    if (!paintsInBands(task)) {
        (void)Items::setContextImage(task, nullptr);
        return false;
    }
    const bool placed = area != whole || frame->isFramePart();
    const QPoint origin = placed ? area.topLeft() : QPoint();
    // The frame's part in the drawing's pixels, and where the drawing's first pixel lies in the buffer.
    const QRect held = (area & whole).translated(-area.topLeft());
    const QPoint inBuffer = area.topLeft() - whole.topLeft();
    const NCore::BandSchedule::Settings schedule = NCore::BandSchedule::current();
    const int bandRows = schedule.bandRows > 0 ? schedule.bandRows : FrameBandRows;
    const auto bandOf = [bandRows](int y) {
        return y >= 0 ? y / bandRows : -((-y + bandRows - 1) / bandRows);
    };
    const int first = bandOf(held.top() + origin.y());
    const int bands = bandOf(held.bottom() + origin.y()) - first + 1;
    const double opacity = opacityOf(task);
    const QPainter::CompositionMode mode =
        isOverlay(task) ? QPainter::CompositionMode_SourceOver : getCompositionMode(task);
    const bool rotate = !placement.preview;
    const qsizetype line = static_cast<qsizetype>(area.width()) * 4 * static_cast<qsizetype>(sizeof(float));
    // A canvas keeps the bands of a drawing that depends on nothing under it, drawn over transparent, and
    // lays them over the frame again while a value before it in the stack changes. An export draws once.
    std::string kept;
    if (mode == QPainter::CompositionMode_SourceOver && isPreview(task)) {
        const std::string drawing = bandDrawingKey(task);
        if (!drawing.empty()) {
            std::ostringstream key;
            key << std::hexfloat << getType()->getNameValue() << '\n'
                << drawing << '\n'
                << opacity << ' ' << placement.topLeft().x() << ' ' << placement.topLeft().y() << ' '
                << origin.x() << ' ' << origin.y() << ' ' << area.width() << ' ' << bandRows << ' ';
            kept = key.str();
        }
    }
    DrawnBandCache& cache = DrawnBandCache::shared();
    // A task of each band's own, made here: the content polls no controller off the calling thread.
    std::vector<TaskShared> tasks(static_cast<size_t>(bands));
    for (auto& own : tasks) {
        auto made = NProcess::MOperationTask::Create();
        made->setContext(task->getContext());
        own = made;
    }
    // Each band fills its rows of the drawing from the frame, draws and writes its changes back while the
    // rows are in its processor's cache; a band's rows of the frame are its own.
    const auto paintBands = [&](int b0, int b1) {
        BandMemory memory;
        for (int b = b0; b < b1; ++b) {
            // The band's rows in the drawing.
            const int top = std::max(0, (first + b) * bandRows - origin.y());
            const int bottom = std::min(area.height(), (first + b + 1) * bandRows - origin.y());
            const QRect filled = held & QRect(0, top, area.width(), bottom - top);
            if (filled.isEmpty())
                continue;
            // The band's drawing lies at its rows of the drawing: its pixels within it are the frame's at
            // the band's top-left pixel and beyond.
            const QPoint bandAt = inBuffer + QPoint(0, top);
            const QRect bandFilled = filled.translated(0, -top);
            const std::string key = kept.empty() ? std::string()
                                                 : kept + std::to_string(top + origin.y()) + ' ' +
                                                       std::to_string(bottom + origin.y());
            if (!key.empty()) {
                if (const DrawnBandCache::Band band = cache.find(key)) {
                    (void)drawnRunsOverImage(*band, frame, bandAt, bandFilled);
                    continue;
                }
            }
            uchar* bits =
                memory.bytes(static_cast<std::size_t>(line) * static_cast<std::size_t>(bottom - top));
            QImage rows(bits, area.width(), bottom - top, line, DeepFormat);
            // Drawn on the frame's own pixels, the band is filled with them where the frame holds it.
            QImage part(bits + static_cast<qsizetype>(filled.y() - top) * line +
                            static_cast<qsizetype>(filled.x()) * 4 * static_cast<qsizetype>(sizeof(float)),
                        filled.width(), filled.height(), line, DeepFormat);
            if (!key.empty())
                rows.fill(Qt::transparent);
            else if (!imageAreaToQImage(frame, part, filled.topLeft() + inBuffer, ConversionThreads::Caller))
                continue;
            bool drawn = false;
            {
                QPainter painter(&rows);
                painter.translate(-QPointF(origin.x(), origin.y() + top));
                setRenderHints(painter);
                painter.setCompositionMode(mode);
                painter.translate(placement.topLeft());
                painter.setPen(Qt::NoPen);
                painter.setBrush(Qt::NoBrush);
                painter.setOpacity(opacity);
                drawn = paintContent(tasks[static_cast<size_t>(b)], painter, rotate);
            }
            if (key.empty()) {
                (void)qImageChangesIntoImage(part, frame, filled.topLeft() + inBuffer, nullptr,
                                             ConversionThreads::Caller);
                continue;
            }
            auto band = std::make_shared<const DrawnRuns>(DrawnRuns::of(rows));
            (void)drawnRunsOverImage(*band, frame, bandAt, bandFilled);
            if (drawn)
                cache.keep(key, std::move(band));
        }
    };
    // A run stopped midway keeps in the frame the bands drawn before it stopped.
    const auto controller = task->getController();
    const NCore::BandRun run = NCore::BandSchedule::pool().runBands(
        bands, paintBands, [&controller] { return controller && controller->interrupt(); }, 1,
        schedule.threads);
    if (!run && !run.error.empty())
        task->addError(run.error);
    dropDrawing(task);
    return true;
}

bool MImagePaintObject::paintOverlay(const TaskShared& task)
{
    if (!isOverlay(task) && !hasOverlayPaintFilters(task))
        return true;
    const Placement placement = getPlacement(task);
    const QPointF centre(placement.scale * placement.centre.x(), placement.scale * placement.centre.y());
    const QSizeF size = placement.scaledSize();
    const auto rotate = getRotate();
    const double angle = wholeDegrees(rotate ? rotate->getValue(getOperationContext(task)) : 0.0);
    const bool layered = hasLayerFilters(task) && !placement.preview;
    const auto output = getOutputImage(task);
    if (!makeDrawing(
            task, drawingBounds(task, drawsOnItsWholeReach() ? wholeFrameOf(output) : frameRectOf(output))))
        return true;
    (void)beginPaint(task, nullptr);
    QPainter* painter = Items::getContextPainter(task);
    if (!painter) {
        (void)endPaint(task);
        return false;
    }
    ImageShared layer;
    QImage* layerQt = nullptr;
    if (layered && createLayerImage(task, layer, layerQt, true)) {
        painter->save();
        (void)applyImageFilters(layer, task);
        (void)runPaintFilters(painter, size, 0.0f, layer, task, false);
        const uint64_t halfWidth = layer ? layer->getWidth() / 2 : 0;
        const uint64_t halfHeight = layer ? layer->getHeight() / 2 : 0;
        const QPointF position(centre.x() - static_cast<double>(halfWidth),
                               centre.y() - static_cast<double>(halfHeight));
        // The mask is made from the layer's Qt image: it shows the layer as its filters left it, as in
        // the normal pass.
        if (layer && layerQt)
            (void)imageToQImage(layer, *layerQt);
        (void)paintLayerFilters(*painter, position, layer, layerQt, task);
        painter->restore();
    }
    if (createLayerImage(task, layer, layerQt, false)) {
        painter->save();
        (void)applyImageFilters(layer, task);
        (void)runPaintFilters(painter, size, 0.0f, layer, task, false);
        if (layer && imageToQImage(layer, *layerQt))
            (void)drawRotatedImage(*painter, *layerQt, placement.preview ? 0.0 : angle);
        painter->restore();
    }
    painter->save();
    paintOverlayContent(task, *painter, !placement.preview);
    painter->restore();
    if (hasOverlayPaintFilters(task)) {
        painter->save();
        (void)runPaintFilters(painter, size, placement.preview ? 0.0f : static_cast<float>(angle), layer,
                              task, true);
        painter->restore();
    }
    (void)endPaint(task);
    return true;
}

bool MImagePaintObject::doExecute(const TaskShared& task)
{
    const auto context = getOperationContext(task);
    if (!MOperationTask::Cast(task) || !context)
        return true;
    try {
        if (isOverlayPass(task)) {
            if (isOverlay(task))
                (void)paintOverlay(task);
        } else if (!isOverlay(task)) {
            (void)paintObject(task);
        }
    } catch (...) {
        // The drawing of this object is left out; what earlier objects drew is in the frame already.
        task->addThrownError(std::current_exception());
        dropDrawing(task);
    }
    (void)Items::setContextLayerImage(task, nullptr, nullptr);
    (void)Items::setContextMaskImage(task, nullptr, nullptr);
    return true;
}

bool MImagePaintObject::doParameterChanged(const ParameterShared& parameter, const ContextShared& context)
{
    if (!parameter || !parameter->getRunnable())
        return false;
    // Reactions run on the thread that edits the object, with the editor's context: where that context
    // shows the object's document, the ranges of the placement follow its canvas and the object's size.
    const QSizeF canvas = getCanvasSize(context);
    if (canvas.width() > 0.0 && canvas.height() > 0.0)
        updateBoundaries(canvas);
    const auto blend = getBlend();
    const auto overlay = getOverlay();
    if (blend && overlay && parameter == overlay)
        blend->setIsEnabledValue(!overlay->getValue(MOperationContext::Cast(context)));
    return true;
}

void MImagePaintObject::fitContextPainter(const TaskShared& task, const QSizeF& targetSize,
                                          const QSizeF& sourceSize)
{
    QPainter* painter = Items::getContextPainter(task);
    if (!painter || !(sourceSize.width() > 0.0) || !(sourceSize.height() > 0.0))
        return;
    const double s = fitScale(targetSize, sourceSize);
    painter->translate(QPointF((1.0 - s) * sourceSize.width() / 2.0, (1.0 - s) * sourceSize.height() / 2.0));
    painter->scale(s, s);
}

} // namespace NImage
