/*
 * Draws an SVG file into the object's box. A path arriving through doInitialize or
 * doParameterChanged goes to loadVectorFile, which parses it and renders it once on a recording
 * device to learn how far it reaches. Painting and contentMargin then work from the renderer and
 * bounds held since. loadLock lets one thread at a time load and guards loadedPath; rendererLock
 * guards the renderer, its bounds and its messages. Where both are held, loadLock is taken first,
 * and that order must be kept.
 */
#include "ImagePaint/OImageVector.h"
#include "ImagePaint/PaintNumbers.h"

#include "Command/MFileFilter.h"
#include "Core/File.h"
#include "ImagePaint/MSvgPath.h"
#include "ImagePaint/OImageShape.h"
#include "ImagePaint/ObjectFields.h"
#include "ImagePaint/PaintContextItems.h"
#include "ImagePaint/ShapePaths.h"
#include "Model/MApplication.h"
#include "Model/MModel.h"
#include "Process/MOperationContext.h"
#include "Reflection/ClassDefinition.h"

#include <QPaintEngine>
#include <QPainterPathStroker>

#include <algorithm>
#include <climits>
#include <cmath>

namespace NImage {

using namespace NReflection;
using NProcess::MFileParameter;
using NProcess::MOperationContext;

namespace {

void defineVectorFields(const std::shared_ptr<MType>& type)
{
    MFileParameter::Class();
    ObjectFields::describe(type, "Vector", "icons/image/document-horizontal-svg.png");
    const auto source =
        ObjectFields::groupOf(type, "SourceParameters", &MImageObject::private_getSourceParameters,
                              &MImageObject::private_setSourceParameters, std::string());
    (void)ObjectFields::addField(type, "VectorFile", "MFileParameter", &OImageVector::private_getVectorFile,
                                 &OImageVector::private_setVectorFile, "Vector File", source);
    // ScaleToFit is hidden but still in use: initialize sets it to true, and painting and
    // contentMargin read it.
    ObjectFields::setHidden(type, "ScaleToFit", true);
    ObjectFields::setHidden(type, "PreserveAspect", false);
}

// A device that draws nothing and keeps the bounds of everything drawn on it, strokes with their joins and
// caps: where a drawing reaches, whatever it holds beyond its view box.
class DrawnBoundsEngine : public QPaintEngine
{
public:
    // Claiming all features keeps QPainter from emulating missing ones, which could turn shapes
    // into images before they arrive here.
    DrawnBoundsEngine() : QPaintEngine(QPaintEngine::AllFeatures) {}

    bool begin(QPaintDevice*) override { return true; }
    bool end() override { return true; }
    Type type() const override { return QPaintEngine::User; }

    // The state carries only what changed, as told by its flags, so the last transform, pen and
    // brush are kept for the drawing calls that follow.
    void updateState(const QPaintEngineState& state) override
    {
        if (state.state() & QPaintEngine::DirtyTransform)
            m_transform = state.transform();
        if (state.state() & QPaintEngine::DirtyPen)
            m_pen = state.pen();
        if (state.state() & QPaintEngine::DirtyBrush)
            m_brush = state.brush();
    }

    void drawPath(const QPainterPath& path) override
    {
        // The rectangle around the control points may be larger than the curve but not smaller, so
        // the bounds err on the wide side and are cheap to find.
        if (m_brush.style() != Qt::NoBrush)
            add(m_transform.mapRect(path.controlPointRect()));
        if (m_pen.style() == Qt::NoPen)
            return;
        if (m_pen.isCosmetic()) {
            // A cosmetic pen is as wide in the device whatever the transform.
            const double half = std::max(m_pen.widthF(), 1.0) / 2.0 + 1.0;
            // A width of 0 counts as 1 and gives 1.5 on each side; a width of 4 gives 3. The
            // widening comes after the mapping because it is in device units.
            add(m_transform.mapRect(path.controlPointRect()).adjusted(-half, -half, half, half));
            return;
        }
        // The outline is built before the transform is applied, so an uneven scale widens the
        // stroke just as it does the path.
        QPainterPathStroker stroker(m_pen);
        add(m_transform.mapRect(stroker.createStroke(path).controlPointRect()));
    }

    void drawPolygon(const QPointF* points, int count, PolygonDrawMode mode) override
    {
        if (count <= 0)
            return;
        QPainterPath path(points[0]);
        for (int i = 1; i < count; ++i)
            path.lineTo(points[i]);
        if (mode != PolylineMode)
            path.closeSubpath();
        // A polyline is not filled. Its brush is set aside while drawPath runs, as otherwise a
        // polyline without a pen would still add to the bounds, and it is put back for the next
        // shape.
        const QBrush brush = m_brush;
        if (mode == PolylineMode)
            m_brush = Qt::NoBrush;
        drawPath(path);
        m_brush = brush;
    }

    void drawPixmap(const QRectF& target, const QPixmap&, const QRectF&) override
    {
        // The whole target counts, transparent pixels included.
        add(m_transform.mapRect(target));
    }

    void drawImage(const QRectF& target, const QImage&, const QRectF&, Qt::ImageConversionFlags) override
    {
        add(m_transform.mapRect(target));
    }

    const QRectF& bounds() const { return m_bounds; }

private:
    void add(const QRectF& rect)
    {
        // What is no number reaches nowhere that can be told.
        if (!(rect.width() >= 0.0) || !(rect.height() >= 0.0))
            return;
        if (!m_any) {
            m_bounds = rect;
            m_any = true;
            return;
        }
        // QRectF::united would pass over a rectangle whose width and height are both zero; taking
        // the outer edges counts a single point too.
        m_bounds.setCoords(std::min(m_bounds.left(), rect.left()), std::min(m_bounds.top(), rect.top()),
                           std::max(m_bounds.right(), rect.right()),
                           std::max(m_bounds.bottom(), rect.bottom()));
    }

    QTransform m_transform;
    QPen m_pen;
    QBrush m_brush;
    QRectF m_bounds;
    // Tells a first rectangle from later ones. Merging with the initial zeros would stretch a
    // drawing that spans 50 to 80 back to 0.
    bool m_any = false;
};

class DrawnBoundsDevice : public QPaintDevice
{
public:
    QPaintEngine* paintEngine() const override { return &m_engine; }
    const QRectF& bounds() const { return m_engine.bounds(); }

protected:
    int metric(PaintDeviceMetric metric) const override
    {
        switch (metric) {
        case PdmWidth:
        case PdmHeight:
        case PdmWidthMM:
        case PdmHeightMM:
            // A nominal extent of 2^24 = 16777216 units a side; no pixels are allocated for it.
            return 1 << 24;
        case PdmNumColors:
            return INT_MAX;
        case PdmDepth:
            return 32;
        case PdmDpiX:
        case PdmDpiY:
        case PdmPhysicalDpiX:
        case PdmPhysicalDpiY:
            return 72;
        case PdmDevicePixelRatio:
            return 1;
        case PdmDevicePixelRatioScaled:
            return static_cast<int>(QPaintDevice::devicePixelRatioFScale());
        }
        return 0;
    }

private:
    // paintEngine() is const but has to hand out an engine that can be written to.
    mutable DrawnBoundsEngine m_engine;
};

} // namespace

ZAVREK_DEFINE_CLASS(OImageVector, "MImagePaintObject", ZAVREK_NO_FIELDS, defineVectorFields(type);)

ZAVREK_DEFINE_MEMBERS(OImageVector_MEMBERS, OImageVector)

bool OImageVector::initialize()
{
    MImagePaintObject::initialize();
    // Built on the first call and shared by all objects of this class.
    static const auto filters = [] {
        auto list = NCommand::MFileFilterVector::Create();
        list->addItem(NCommand::MFileFilter::Create("Vector Files", "svg"));
        return list;
    }();
    setVectorFile(MFileParameter::Create("Vector", std::string(), filters));
    auto scaleToFit = MBooleanParameter::Create("ScaleToFit", true, std::string());
    scaleToFit->setIsEnabledValue(true);
    setScaleToFit(scaleToFit);
    // The false default is repeated as the fallback in contentMargin and paintVector; keep the
    // three alike.
    auto preserveAspect = MBooleanParameter::Create("PreserveAspect", false, std::string());
    preserveAspect->setIsEnabledValue(true);
    setPreserveAspect(preserveAspect);
    OImageShape::installFilterSequence(*this);
    return true;
}

QSizeF OImageVector::getViewBoxSize() const
{
    std::lock_guard<std::mutex> lock(rendererLock);
    // Without a usable drawing the result is an invalid size whose width is negative, which the
    // width check in doParameterChanged rejects.
    if (!renderer || !renderer->isValid())
        return QSizeF();
    return viewBoxSizeOf(*renderer);
}

// An empty path returns before anything is touched. Any other path replaces renderer, bounds and
// messages together; after a failed load the renderer is null and the bounds are empty, while the
// reader's messages are still kept to be shown.
bool OImageVector::loadVectorFile(const std::string& path)
{
    if (path.empty())
        return false;
    std::string absolute = path;
    if (const auto model = getModel())
        absolute = model->makeAbsolutePath(path);
    else if (const auto application = NModel::MApplication::Singleton(std::string()))
        absolute = application->makeApplicationAbsolutePath(path);
    // Parsed outside the lock, so that workers drawing the drawing held meanwhile are not kept waiting.
    auto loaded = std::make_unique<QSvgRenderer>();
    // The renderer reads numbers beyond the range of the painter's coordinates without a word and draws what
    // they become: such a drawing is refused, as the shape object refuses such a path.
    MSvgPath reader;
    const bool valid = reader.loadDrawing(QString::fromStdString(absolute), *loaded);
    // Where the drawing reaches when it is drawn into its view box at one unit a pixel, found once.
    QRectF reach;
    if (valid) {
        const QSizeF view = viewBoxSizeOf(*loaded);
        // The device is declared before the painter because it has to outlive it.
        DrawnBoundsDevice device;
        QPainter painter(&device);
        // The view box's corner is placed at the origin, so the bounds are in view box units;
        // contentMargin relies on this when it subtracts half the view size.
        loaded->render(&painter, QRectF(QPointF(0.0, 0.0), view));
        painter.end();
        reach = device.bounds();
    }
    // All three are replaced under one lock, so a reader cannot pair the new drawing with the old
    // bounds.
    std::lock_guard<std::mutex> lock(rendererLock);
    renderer = valid ? std::move(loaded) : nullptr;
    drawnBounds = reach;
    drawingMessages = reader.messages();
    return valid;
}

NCore::MessageLog OImageVector::getDrawingMessages() const
{
    std::lock_guard<std::mutex> lock(rendererLock);
    return drawingMessages;
}

QSizeF OImageVector::viewBoxSizeOf(const QSvgRenderer& drawing)
{
    const QRect view = drawing.viewBox();
    // QRect::right() is left + width - 1, hence the + 1: a view box 100 wide starting at 0 has its
    // right at 99 and gives 100.
    return QSizeF(view.right() - view.left() + 1, view.bottom() - view.top() + 1);
}

// Shared by contentMargin and renderVector so that both use the same size. Stretching a view of 50
// by 50 to a box of 200 by 100 gives 4 and 2, and a horizontal flip makes that -4 and 2. Both
// callers reject a view without extent first, as it is divided by here.
QPointF OImageVector::scaleFactors(const QSizeF& box, const QSizeF& view, bool scaleToFit,
                                   bool preserveAspect, bool flipX, bool flipY)
{
    double kx = 1.0;
    double ky = 1.0;
    if (scaleToFit && preserveAspect) {
        kx = ky = fitScale(box, view);
    } else if (scaleToFit) {
        kx = box.width() / view.width();
        ky = box.height() / view.height();
    }
    return QPointF(flipX ? -kx : kx, flipY ? -ky : ky);
}

double OImageVector::contentMargin(const TaskShared& task)
{
    const auto context = getOperationContext(task);
    const QSizeF box = getPlacement(task).scaledSize();
    const bool scaleToFit = getScaleToFit() ? getScaleToFit()->getValue(context) : true;
    const bool preserveAspect = getPreserveAspect() ? getPreserveAspect()->getValue(context) : false;
    const bool flipX = getFlipX() ? getFlipX()->getValue(context) : false;
    const bool flipY = getFlipY() ? getFlipY()->getValue(context) : false;
    // The parameters are read before this, so the lock covers just the held drawing and the
    // arithmetic.
    std::lock_guard<std::mutex> lock(rendererLock);
    // Nothing is drawn without a drawing.
    if (!renderer || !renderer->isValid() || drawnBounds.isNull())
        return 0.0;
    const QSizeF view = viewBoxSizeOf(*renderer);
    if (!(view.width() > 0.0) || !(view.height() > 0.0))
        return 0.0;
    const QPointF k = scaleFactors(box, view, scaleToFit, preserveAspect, flipX, flipY);
    // The drawing is centred on the box's centre: its farthest corner from there, turned any way, reaches
    // as far as it is from the centre.
    double farthest = 0.0;
    for (const QPointF& corner :
         {drawnBounds.topLeft(), drawnBounds.topRight(), drawnBounds.bottomLeft(), drawnBounds.bottomRight()})
        farthest = std::max(farthest, std::hypot((corner.x() - view.width() / 2.0) * k.x(),
                                                 (corner.y() - view.height() / 2.0) * k.y()));
    // Only what lies beyond the box's half diagonal counts. A box of 100 by 100 has one of about
    // 70.7; a farthest corner at 90 gives 19.3 + 2 = 21.3, and one at 60 gives just the 2.
    const double margin = std::max(0.0, farthest - std::hypot(box.width(), box.height()) / 2.0) + 2.0;
    // A distance that has overflowed to infinity gives -1 instead of a margin.
    return std::isfinite(margin) ? margin : -1.0;
}

bool OImageVector::doInitialize(const TaskShared& task)
{
    (void)MImagePaintObject::doInitialize(task);
    const auto file = getVectorFile();
    if (!file)
        return true;
    const std::string path = file->getAbsoluteValue(getOperationContext(task));
    // Workers that start on a new file at once wait for the one that reads it.
    std::lock_guard<std::mutex> loading(loadLock);
    if (path == loadedPath)
        return true;
    // Noted before loading, so a file that fails is not read again for each task while the path
    // stays the same.
    loadedPath = path;
    (void)loadVectorFile(path);
    return true;
}

bool OImageVector::doParameterChanged(const ParameterShared& parameter, const ContextShared& context)
{
    (void)MImagePaintObject::doParameterChanged(parameter, context);
    const auto operationContext = MOperationContext::Cast(context);
    if (!operationContext || !parameter || !parameter->getRunnable())
        return false;
    const auto file = getVectorFile();
    if (!file || parameter != file)
        return true;
    const std::string value = file->getValue(operationContext);
    // A unique_lock, because it is released early: the name and size are changed after loading
    // without holding it.
    std::unique_lock<std::mutex> loading(loadLock);
    if (value == loadedPath)
        return true;
    loadedPath = value;
    const bool loaded = loadVectorFile(value);
    loading.unlock();
    setNameValue(NCore::File::getFileStem(value));
    // A box at its default size takes the drawing's aspect, which becomes its default.
    const auto size = getSize();
    const QSizeF view = getViewBoxSize();
    // The width check also guards the division below. A view of 200 by 100 turns a box width of
    // 300 into a height of 150.
    if (loaded && size && size->hasDefaultValue(operationContext) && view.width() > 0.0) {
        auto boxSize = size->getAbsoluteValue(operationContext);
        boxSize.y = boxSize.x * static_cast<float>(view.height() / view.width());
        size->setAbsoluteValue(boxSize, operationContext);
        // Storing the new size as the default too keeps the box at its default, so the next file
        // can reshape it again; a size chosen by the user is left alone.
        size->setAbsoluteDefaultValue(boxSize);
    }
    return true;
}

bool OImageVector::paintContent(const TaskShared& task, QPainter& painter, bool rotate)
{
    if (!isNormalPass(task))
        return false;
    return paintVector(task, painter, rotate);
}

bool OImageVector::paintLayerContent(const TaskShared& task, QPainter& painter, bool rotate)
{
    return paintVector(task, painter, rotate);
}

bool OImageVector::paintOverlayContent(const TaskShared& task, QPainter& painter, bool rotate)
{
    return paintVector(task, painter, rotate);
}

// Returns true even when no drawing is held and renderVector paints nothing.
bool OImageVector::paintVector(const TaskShared& task, QPainter& painter, bool rotate)
{
    const auto context = getOperationContext(task);
    const QSizeF box = getPlacement(task).scaledSize();
    const double rotation = getRotate() ? getRotate()->getValue(context) : 0.0;
    const bool scaleToFit = getScaleToFit() ? getScaleToFit()->getValue(context) : true;
    const bool preserveAspect = getPreserveAspect() ? getPreserveAspect()->getValue(context) : false;
    const bool flipX = getFlipX() ? getFlipX()->getValue(context) : false;
    const bool flipY = getFlipY() ? getFlipY()->getValue(context) : false;
    const double angle = rotate ? OImageShape::wholeDegrees(rotation) : 0.0;
    // Sent with each drawing, since the file may have been loaded during another task.
    // getDrawingMessages takes and frees rendererLock before renderVector takes it; the mutex is
    // not recursive, so the two must not be nested.
    passShapeWarnings(task, getDrawingMessages());
    renderVector(painter, task, box, angle, scaleToFit, preserveAspect, flipX, flipY);
    return true;
}

void OImageVector::renderVector(QPainter& painter, const TaskShared& task, const QSizeF& box, double angle,
                                bool scaleToFit, bool preserveAspect, bool flipX, bool flipY)
{
    // Held through the whole rendering: the renderer cannot be replaced halfway, and workers
    // sharing this object draw one after another.
    std::lock_guard<std::mutex> lock(rendererLock);
    if (!renderer || !renderer->isValid())
        return;
    const QSizeF view = viewBoxSizeOf(*renderer);
    const double vw = view.width();
    const double vh = view.height();
    // A drawing without extent has nothing to place.
    if (!(vw > 0.0) || !(vh > 0.0))
        return;
    const QPointF k = scaleFactors(box, view, scaleToFit, preserveAspect, flipX, flipY);
    const double kx = k.x();
    const double ky = k.y();
    painter.save();
    // The last call acts first on a point. With a view of 50 by 50 in a box of 200 by 100, the
    // corner (0, 0) moves to (-25, -25), is scaled by 4 and 2 to (-100, -50) and lands at (0, 0).
    // Turning after scaling keeps an uneven stretch from skewing the drawing.
    painter.translate(box.width() / 2, box.height() / 2);
    if (!nearlyEqual(angle, 0.0) && (PaintContextItems::getContextImage(task) || !isPreview(task)))
        painter.rotate(angle);
    if (!nearlyEqual(kx, 1.0) || !nearlyEqual(ky, 1.0))
        painter.scale(kx, ky);
    painter.translate(-vw / 2, -vh / 2);
    renderer->render(&painter, QRectF(0, 0, vw, vh));
    painter.restore();
}

} // namespace NImage
