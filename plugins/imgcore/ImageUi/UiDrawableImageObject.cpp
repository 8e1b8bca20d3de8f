/*
 * Places one drawable operation on the canvas and lets the user move, resize, turn and restack it,
 * and pan, scale or turn its source, by mouse, wheel and keys. doUpdate() reads the operation's
 * parameters and sets the widget's scene geometry from them; the event handlers then start a
 * gesture, follow it on the widget or on a preview copy of the operation, and write the result to
 * the model when the button or key is released. The gesture, the pending source edits and the
 * press point are the state that ties those handlers together. The picture is drawn by running the
 * preview copy into a cached pixmap, which is drawn again only when marked dirty.
 */
#include "ImageUi/UiDrawableImageObject.h"

#include "Command/MCommand.h"
#include "Core/FloatingPoint.h"
#include "CoreUi/ResourceCursor.h"
#include "CoreUi/UiDrawableSurface.h"
#include "Model/MDocument.h"
#include "Model/MDocumentFrame.h"
#include "Model/MModel.h"
#include "Process/MDoubleParameter.h"
#include "Process/MOperation.h"
#include "Process/MOperationContext.h"
#include "Process/MOperationSequence.h"
#include "Process/MOperationTask.h"
#include "Process/MPositionParameter.h"
#include "Process/MSizeParameter.h"
#include "Process/MTaskController.h"
#include "ProcessUi/DrawableContext.h"
#include "Reflection/MObjectFactory.h"
#include "Reflection/MPointer.h"
#include "Reflection/MTransactionManager.h"

#include <QApplication>
#include <QCursor>
#include <QGraphicsProxyWidget>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QWheelEvent>

#include <cmath>

namespace NImage {

using namespace NReflection;
using NProcess::MDoubleParameter;
using NProcess::MPositionParameter;
using NProcess::MSizeParameter;

namespace {

// An unselected object follows the left button only once this time has passed since the press, so
// a short click with a little movement does not drag it. A selected object follows at once.
constexpr qint64 DragStartDelayMs = 300;
// Measured in global pixels on each axis: a release 0.6 and 0.9 away from the press writes
// nothing, while 1.0 on either axis commits the drag.
constexpr double ClickTolerance = 1.0;
// Keys under which paintContent() leaves the addresses of this widget and of its painter in the
// task's context.
constexpr uint64_t PreviewWidgetItem = 100;
constexpr uint64_t PreviewPainterItem = 101;

bool almostEqual(double a, double b)
{
    return NCore::FloatingPoint::DoubleAlmostEqual(a, b, 0.001, 0.001);
}

// Folds the missing and the disabled parameter into one null result, so the source edits need a
// single test.
template <typename T> std::shared_ptr<T> enabledOrNull(const std::shared_ptr<T>& parameter)
{
    return parameter && parameter->getIsEnabledValue() ? parameter : nullptr;
}

// Opposite handles share a picture, since a resize arrow points both ways. Any other value gives
// nullptr, which QString::fromLatin1() turns into a null string.
const char* handleCursorResource(int32_t handle)
{
    switch (handle) {
    case ImageObjectGeometry::Top:
    case ImageObjectGeometry::Bottom:
        return ":/icons/cursors/arrow-resize-090.png";
    case ImageObjectGeometry::Left:
    case ImageObjectGeometry::Right:
        return ":/icons/cursors/arrow-resize.png";
    case ImageObjectGeometry::TopLeft:
    case ImageObjectGeometry::BottomRight:
        return ":/icons/cursors/arrow-resize-135.png";
    case ImageObjectGeometry::TopRight:
    case ImageObjectGeometry::BottomLeft:
        return ":/icons/cursors/arrow-resize-045.png";
    case ImageObjectGeometry::Rotation:
        return ":/icons/cursors/arrow-circle-315.png";
    default:
        return nullptr;
    }
}

} // namespace

UiDrawableImageObject::UiDrawableImageObject()
{
    // Strong focus lets a click or Tab bring the key events here, and mouse tracking delivers
    // moves with no button held, which the hover cursor depends on.
    setFocusPolicy(Qt::StrongFocus);
    setMouseTracking(true);
    setAcceptDrops(false);
    setAttribute(Qt::WA_TranslucentBackground, true);
}

UiDrawableImageObject::~UiDrawableImageObject()
{
    // The override cursor belongs to the whole application and would outlive the widget if it were
    // not taken back here.
    restoreOverride();
    forgetParameters();
}

void UiDrawableImageObject::observeParameters()
{
    // A parameter's new value reaches the observers of the parameter, not those of the operation that
    // owns it: the descriptor watches the parameters it places the widget by.
    forgetParameters();
    auto descriptor = getDrawableOperationWidget();
    if (!descriptor)
        return;
    // Remembered so that forgetParameters() removes the same observer that was added, even if the
    // widget has another descriptor by then.
    m_observer = descriptor;
    for (const MObject::Shared& parameter :
         {MObject::Shared(m_position), MObject::Shared(m_size), MObject::Shared(m_rotate),
          MObject::Shared(m_sourceOffset), MObject::Shared(m_sourceScale), MObject::Shared(m_sourceRotate)})
        if (parameter) {
            parameter->addObserver(descriptor);
            m_observed.push_back(parameter);
        }
}

void UiDrawableImageObject::forgetParameters()
{
    // Both sides are held weakly: where the descriptor or a parameter is already gone, there is
    // nothing left to remove.
    auto observer = m_observer.lock();
    for (const auto& weak : m_observed)
        if (auto parameter = weak.lock(); parameter && observer)
            parameter->removeObserver(observer);
    m_observed.clear();
}

bool UiDrawableImageObject::initialize()
{
    UiDrawableOperationWidget::initialize();
    m_contentDirty = false;
    return true;
}

std::shared_ptr<NProcess::MOperation> UiDrawableImageObject::getOperation() const
{
    auto descriptor = getDrawableOperationWidget();
    return descriptor ? descriptor->getOperation() : nullptr;
}

std::shared_ptr<NProcess::MOperationContext> UiDrawableImageObject::getContext() const
{
    auto descriptor = getDrawableOperationWidget();
    return descriptor ? descriptor->getOperationContext() : nullptr;
}

// Scene pixels for one model unit: at 0.5 a model width of 200 takes 100 pixels. A missing surface
// or a factor that is not positive counts as 1, because the write methods divide by it.
float UiDrawableImageObject::resolutionFactor() const
{
    CoreUi::UiDrawableSurface* surface = getDrawableSurface();
    const float r = surface ? surface->getResolutionFactor() : 1.0f;
    return r > 0.0f ? r : 1.0f;
}

// Never zero or negative, since dragTo() divides the pointer's distance by it.
float UiDrawableImageObject::zoomFactor() const
{
    CoreUi::UiDrawableSurface* surface = getDrawableSurface();
    const float z = surface ? surface->getZoomFactor() : 1.0f;
    return z > 0.0f ? z : 1.0f;
}

// The proxy is asked first because its position keeps fractions, while the widget's own pos() is
// rounded to whole pixels.
QPointF UiDrawableImageObject::proxyPosition() const
{
    CoreUi::UiDrawableSurface* surface = getDrawableSurface();
    QGraphicsProxyWidget* proxy =
        surface ? surface->findProxy(const_cast<UiDrawableImageObject*>(this)) : nullptr;
    return proxy ? proxy->pos() : QPointF(pos());
}

bool UiDrawableImageObject::isLocked()
{
    auto operation = getOperation();
    return operation && operation->getLockedValue();
}

bool UiDrawableImageObject::isPositionEditable()
{
    return m_position && m_position->getIsEnabledValue() && !isLocked();
}

bool UiDrawableImageObject::isSizeEditable()
{
    return m_size && m_size->getIsEnabledValue() && !isLocked();
}

bool UiDrawableImageObject::isRotateEditable()
{
    return m_rotate && m_rotate->getIsEnabledValue() && !isLocked();
}

bool UiDrawableImageObject::isObjectVisible()
{
    auto operation = getOperation();
    if (!operation || !operation->getEnabledValue())
        return false;
    // While the surface renders effects, a locked object is hidden; without them it is shown like
    // any other enabled one.
    CoreUi::UiDrawableSurface* surface = getDrawableSurface();
    if (surface && surface->isRenderEffects())
        return !isLocked();
    return true;
}

NCore::Point2D UiDrawableImageObject::getAbsoluteSize()
{
    return m_size ? m_size->getAbsoluteValue(getContext()) : NCore::Point2D{};
}

// The position parameter holds the centre, not the corner: a centre of (400, 300) with a size of
// 200 by 100 gives (300, 250). Without a size parameter the size is zero and the corner equals the
// centre.
NCore::Point2D UiDrawableImageObject::getAbsoluteTopLeft()
{
    if (!m_position)
        return {};
    const NCore::Point2D centre = m_position->getAbsoluteValue(getContext());
    const NCore::Point2D size = getAbsoluteSize();
    return {centre.x - size.x / 2, centre.y - size.y / 2};
}

double UiDrawableImageObject::getRotation()
{
    auto operation = getOperation();
    auto rotate = operation ? MDoubleParameter::Cast(operation->getParameter("Rotate")) : nullptr;
    return rotate ? rotate->getValue(getContext()) : 0.0;
}

bool UiDrawableImageObject::doUpdate(const NReflection::MObject::Shared&)
{
    // Dropping the task makes the next paint duplicate the operation again, so the preview starts
    // from the model's present values.
    m_previewTask.reset();
    m_contentDirty = true;
    if (!isObjectVisible()) {
        hide();
        return false;
    }
    show();
    CoreUi::UiDrawableSurface* surface = getDrawableSurface();
    auto operation = getOperation();
    if (!surface || !operation)
        return false;
    // These have to be fetched before the geometry is worked out below, which reads the position
    // and the size. A parameter the operation lacks becomes null, and the edits that need it then
    // do nothing.
    m_position = MPositionParameter::Cast(operation->getParameter("Position"));
    m_size = MSizeParameter::Cast(operation->getParameter("Size"));
    m_rotate = MDoubleParameter::Cast(operation->getParameter("Rotate"));
    m_sourceSize = MSizeParameter::Cast(operation->getParameter("SourceSize"));
    m_sourceOffset = MPositionParameter::Cast(operation->getParameter("SourceOffset"));
    m_sourceScale = MDoubleParameter::Cast(operation->getParameter("SourceScale"));
    m_sourceRotate = MDoubleParameter::Cast(operation->getParameter("SourceRotate"));
    observeParameters();

    const double r = resolutionFactor();
    const NCore::Point2D topLeft = getAbsoluteTopLeft();
    const NCore::Point2D size = getAbsoluteSize();
    // With a factor of 0.5, a centre of (400, 300) and a size of 200 by 100 give the rectangle
    // (150, 125, 100, 50), turned about its own middle at (50, 25).
    setRotatedGeometry(QRectF(topLeft.x * r, topLeft.y * r, size.x * r, size.y * r), getRotation(),
                       QPointF(size.x * r / 2, size.y * r / 2));
    // Updates come again and again, so the parameter widgets are created only while there are
    // none.
    if (getParameterWidgets().isEmpty())
        (void)createParameterWidgets();
    return true;
}

// The rectangle without its turn: a graphics item's position and size do not include rotation, so
// callers combine it with m_angle themselves.
QRectF UiDrawableImageObject::getSceneGeometry() const
{
    CoreUi::UiDrawableSurface* surface = getDrawableSurface();
    QGraphicsProxyWidget* proxy =
        surface ? surface->findProxy(const_cast<UiDrawableImageObject*>(this)) : nullptr;
    if (proxy)
        return {proxy->pos(), proxy->size()};
    return {QPointF(pos()), QSizeF(rect().size())};
}

void UiDrawableImageObject::setScenePosition(const QPointF& position)
{
    CoreUi::UiDrawableSurface* surface = getDrawableSurface();
    QGraphicsProxyWidget* proxy = surface ? surface->findProxy(this) : nullptr;
    const QPointF current = proxy ? proxy->pos() : QPointF(pos());
    if (almostEqual(current.x(), position.x()) && almostEqual(current.y(), position.y()))
        return;
    // move() takes whole pixels and the proxy follows its widget, so the exact position is set on
    // the proxy afterwards; in the other order the fraction would be lost.
    move(position.toPoint());
    if (proxy)
        proxy->setPos(position);
}

void UiDrawableImageObject::setSceneSize(const QSizeF& size)
{
    CoreUi::UiDrawableSurface* surface = getDrawableSurface();
    QGraphicsProxyWidget* proxy = surface ? surface->findProxy(this) : nullptr;
    const QSizeF current = proxy ? proxy->size() : QSizeF(rect().size());
    if (almostEqual(current.width(), size.width()) && almostEqual(current.height(), size.height()))
        return;
    // The cached pixmap has the old size. An unchanged size returned above and keeps the pixmap,
    // so a plain move does not redraw the content.
    m_contentDirty = true;
    if (proxy)
        proxy->resize(size);
    else
        resize(size.toSize());
}

// Changes only what is shown, never the model. The origin is counted from the rectangle's top left
// and need not be its middle: during a resize dragTo() passes another point.
void UiDrawableImageObject::setRotatedGeometry(const QRectF& rect, double degrees, const QPointF& origin)
{
    m_angle = Geometry::normalizeAngle(degrees);
    if (CoreUi::UiDrawableSurface* surface = getDrawableSurface())
        surface->setWidgetRotation(this, m_angle, origin);
    setScenePosition(rect.topLeft());
    setSceneSize(rect.size());
}

// Moves and pans count as no handle, and leaveEvent() relies on that to let them go on.
int32_t UiDrawableImageObject::getActiveHandle() const
{
    switch (m_gesture) {
    case Gesture::Resizing:
    case Gesture::ResizingFromCentre:
        return m_resizeHandle;
    case Gesture::Rotating:
        return Geometry::Rotation;
    default:
        return Geometry::None;
    }
}

// hitTest() and paintHandles() both take their size from here, so the zones that react match the
// squares that are drawn.
float UiDrawableImageObject::handleSizeInWidget() const
{
    return Geometry::handleSize(m_handleSize, zoomFactor());
}

int32_t UiDrawableImageObject::hitTest(const QPointF& point)
{
    const QSizeF size = getSceneGeometry().size();
    return Geometry::hitTest({point.x(), point.y()}, size.width(), size.height(), handleSizeInWidget(),
                             isSizeEditable(), isRotateEditable());
}

// --- Content preview ------------------------------------------------------------------------------------

std::shared_ptr<NProcess::MOperationTask> UiDrawableImageObject::getPreviewTask()
{
    std::shared_ptr<NProcess::MOperationContext> context;
    std::shared_ptr<NProcess::MOperation> copy;
    // A task is kept from one call to the next, so pan, scale and turn previews add up on the same
    // copy until doUpdate() drops it.
    if (m_previewTask) {
        context = m_previewTask->getOperationContext();
        copy = NProcess::MOperation::Cast(m_previewTask->getRunnable());
    } else {
        auto descriptor = getDrawableOperationWidget();
        context = descriptor ? ProcessUi::DrawableContext::build(descriptor->getOperation(),
                                                                 descriptor->getSelectionManager())
                             : nullptr;
        if (!context)
            return nullptr;
        auto original = context->getOperation();
        copy = original ? NProcess::MOperation::Cast(original->duplicate(true)) : nullptr;
        if (!copy)
            return nullptr;
        // The copy's size and position are written on every call, so notifications and
        // transactions are switched off before the first of those writes.
        copy->setNotifyAll(false);
        copy->setIsTransactionable(false);
        // Nested operations are taken out of the copy, so the preview runs the object by itself.
        if (auto sub = copy->getSubOperations())
            if (auto operations = sub->getOperations())
                operations->clear();
        // The context was built for the original; from here on it has to name the copy that the
        // task runs.
        context->setOperation(copy);
        (void)context->setIsPreviewValue(true);
        (void)context->setIsPreviewWidgetValue(true);
        m_previewTask =
            NProcess::MOperationTask::Create(copy, NProcess::MTaskController::Create(), context, nullptr, "");
        // A fresh copy has the model's source offset, so no part of a running pan has been applied
        // to it yet.
        m_appliedPanDelta = QPointF();
    }
    if (copy && context) {
        // The copy is drawn as the rendered frame shows the object, at the surface's resolution, so that
        // what it reads (the canvas frame, its picture) comes at the size shown and not at the document's.
        // A text shows its box at the widget's size whatever the scale; any other object's box is the
        // frame's pixels for the widget.
        const float r = resolutionFactor();
        (void)context->setFrameScaleValue(r);
        m_previewUnit = copy->getType()->getNameValue() == "OImageText" ? 1.0 : double(r);
        auto size = MSizeParameter::Cast(copy->getField("Size"));
        if (size) {
            // The box is made to fill the widget exactly. A widget of 300 by 150 at a factor of
            // 0.5 gets a size of 600 by 300 and, below, its centre at (300, 150); a text, whose
            // unit is 1, gets 300 by 150 and (150, 75).
            size->setAbsoluteValue({width() / m_previewUnit, height() / m_previewUnit}, context);
            auto position = MPositionParameter::Cast(copy->getField("Position"));
            if (position)
                position->setAbsoluteValue({width() / 2.0 / m_previewUnit, height() / 2.0 / m_previewUnit},
                                           context);
        }
        (void)copy->initialize(m_previewTask);
    }
    return m_previewTask;
}

std::shared_ptr<NProcess::MOperationContext> UiDrawableImageObject::getPreviewContext()
{
    auto task = getPreviewTask();
    return task ? task->getOperationContext() : nullptr;
}

void UiDrawableImageObject::paintContent(QPainter& painter)
{
    auto context = getPreviewContext();
    auto frame = context ? context->getDocumentFrame() : nullptr;
    auto document = frame ? frame->getDocument() : nullptr;
    // The content can differ from frame to frame, so a change of the document's current frame
    // makes the pixmap stale even when no parameter has changed.
    if (document && document->getCurrentFrameValue() != m_shownFrame) {
        m_shownFrame = document->getCurrentFrameValue();
        m_contentDirty = true;
    }
    if (m_contentDirty) {
        // A pixmap of the right size is reused; the fill below then clears the former picture,
        // which would otherwise show through transparent parts.
        if (m_content.size() != rect().size())
            m_content = QPixmap(rect().size());
        m_content.fill(Qt::transparent);
        auto task = getPreviewTask();
        auto taskContext = task ? task->getOperationContext() : nullptr;
        // An empty widget gives a null pixmap, on which nothing can be painted. The dirty mark
        // then stays, and the content is drawn once there is a size.
        if (taskContext && !m_content.isNull()) {
            // Its address goes into the context for the run and is taken out again before the
            // block ends, as it would point to a dead object afterwards.
            QPainter contentPainter;
            (void)taskContext->setContextItem(PreviewWidgetItem, MPointer::Create(MPointer::address(this)));
            (void)taskContext->setContextItem(PreviewPainterItem,
                                              MPointer::Create(MPointer::address(&contentPainter)));
            contentPainter.begin(&m_content);
            contentPainter.setRenderHints(QPainter::Antialiasing | QPainter::SmoothPixmapTransform |
                                          QPainter::TextAntialiasing);
            (void)task->execute(0, 1);
            // The painter lives for this one pass, so its state needs no restoring; the paint objects may
            // have ended it when their drawing was complete.
            if (contentPainter.isActive())
                contentPainter.end();
            (void)taskContext->setContextItem(PreviewPainterItem, nullptr);
            m_contentDirty = false;
        }
    }
    painter.drawPixmap(0, 0, m_content);
}

void UiDrawableImageObject::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    CoreUi::UiDrawableSurface* surface = getDrawableSurface();
    const bool effects = surface && surface->isRenderEffects();
    // With effects on, the content is painted here only during an edit. A move counts only for a
    // selected object, while a resize, a turn or a pan counts by itself. Pending edits count too,
    // because a wheel step can leave a turned source on show with no gesture under way.
    const bool editing = (isSelected() && m_gesture == Gesture::Moving) ||
                         (m_gesture != Gesture::None && m_gesture != Gesture::Moving) ||
                         m_pending.toInt() != 0;
    if (!effects || editing)
        paintContent(painter);
    if (isSelected())
        paintHandles(painter);
}

void UiDrawableImageObject::paintHandles(QPainter& painter)
{
    painter.save();
    painter.setRenderHints(QPainter::Antialiasing | QPainter::TextAntialiasing);
    // White in difference mode inverts the colours beneath it, so the handles stand out on light
    // and dark content alike.
    painter.setCompositionMode(QPainter::CompositionMode_Difference);
    painter.setBrush(Qt::white);
    QPen pen(Qt::white);
    // Width zero makes a cosmetic pen, which stays one pixel wide whatever the zoom.
    pen.setWidth(0);
    painter.setPen(pen);
    const QSizeF size = getSceneGeometry().size();
    const double w = size.width();
    const double h = size.height();
    const double s = handleSizeInWidget();
    if (isSizeEditable()) {
        painter.setPen(Qt::NoPen);
        // The squares lie wholly inside the widget, because painting is clipped to it. With a
        // width of 100 and a handle size of 8 the columns start at 0, 46 and 92.
        const QPointF corners[] = {
            {0, 0},     {w / 2 - s / 2, 0},     {w - s, 0},    {0, h / 2 - s / 2}, {w - s, h / 2 - s / 2},
            {0, h - s}, {w / 2 - s / 2, h - s}, {w - s, h - s}};
        for (const QPointF& corner : corners)
            painter.drawRect(QRectF(corner, QSizeF(s, s)));
        painter.setPen(pen);
    }
    // The centre cross is left out on small objects: with a handle size of 8 the shorter side has
    // to exceed 32.
    if (s < 0.25 * std::min(w, h)) {
        painter.drawLine(QPointF(w / 2 - s, h / 2), QPointF(w / 2 + s, h / 2));
        painter.drawLine(QPointF(w / 2, h / 2 - s), QPointF(w / 2, h / 2 + s));
    }
    // The condition comes down to a height of at least 12 handle sizes. With a size of 8 that is
    // 96, and the stem then runs from y = 40 up to y = 16.
    if (isRotateEditable() && h / 2 - s >= 4 * s + s) {
        painter.drawLine(QPointF(w / 2, h / 2 - s), QPointF(w / 2, h / 2 - 4 * s));
        painter.setPen(Qt::NoPen);
        const auto square = Geometry::rotationSquare(w, h, s);
        painter.drawRect(QRectF(square.x, square.y, square.w, square.h));
    }
    painter.restore();
}

void UiDrawableImageObject::previewSourceOffset(const QPointF& delta)
{
    if (!enabledOrNull(m_sourceOffset))
        return;
    auto task = getPreviewTask();
    auto copy = task ? NProcess::MOperation::Cast(task->getRunnable()) : nullptr;
    auto offset = copy ? MPositionParameter::Cast(copy->getParameter("SourceOffset")) : nullptr;
    if (!offset)
        return;
    auto context = task->getOperationContext();
    NCore::Point2D value = offset->getAbsoluteValue(context);
    // The delta is the whole way since the press, so only the part not yet applied is added. At a
    // unit of 0.5, deltas of 10 and then 14 add 20 and then 8, which makes 28 in all.
    value.x += (delta.x() - m_appliedPanDelta.x()) / m_previewUnit;
    value.y += (delta.y() - m_appliedPanDelta.y()) / m_previewUnit;
    offset->setAbsoluteValue(value, context);
    m_appliedPanDelta = delta;
    m_contentDirty = true;
    repaint();
}

void UiDrawableImageObject::previewSourceScale(double step)
{
    if (!enabledOrNull(m_sourceScale))
        return;
    auto task = getPreviewTask();
    auto copy = task ? NProcess::MOperation::Cast(task->getRunnable()) : nullptr;
    auto scale = copy ? MDoubleParameter::Cast(copy->getParameter("SourceScale")) : nullptr;
    if (!scale)
        return;
    // Each step builds on the copy's value, not the model's. wheelEvent() sums the same steps for
    // the later write.
    scale->setValue(scale->getValue(task->getOperationContext()) + step, task->getOperationContext());
    m_contentDirty = true;
    repaint();
}

void UiDrawableImageObject::previewSourceRotate(double step)
{
    if (!enabledOrNull(m_sourceRotate))
        return;
    auto task = getPreviewTask();
    auto copy = task ? NProcess::MOperation::Cast(task->getRunnable()) : nullptr;
    auto rotate = copy ? MDoubleParameter::Cast(copy->getParameter("SourceRotate")) : nullptr;
    if (!rotate)
        return;
    // Whole degrees only: 12.7 with a step of 1 shows 13. commitSourceEdits() cuts off the
    // fraction as well.
    const double value = std::trunc(rotate->getValue(task->getOperationContext()) + step);
    rotate->setValue(value, task->getOperationContext());
    m_contentDirty = true;
    repaint();
}

// --- Interaction ----------------------------------------------------------------------------------------

void UiDrawableImageObject::setOverride(const QCursor& cursor)
{
    // Qt keeps override cursors on a stack. Removing the previous one first means this widget has
    // at most one entry there, which a single restore takes away.
    restoreOverride();
    QApplication::setOverrideCursor(cursor);
    m_overrideSet = true;
}

void UiDrawableImageObject::restoreOverride()
{
    // Only the cursor this widget set is taken back, so a release never pops someone else's.
    if (m_overrideSet) {
        QApplication::restoreOverrideCursor();
        m_overrideSet = false;
    }
}

void UiDrawableImageObject::setHandleCursor(int32_t handle)
{
    // The resize arrows turn with the object so that they point along its sides; the rotation
    // cursor stays upright.
    const double degrees = handle == Geometry::Rotation ? 0.0 : m_angle;
    setOverride(
        CoreUi::ResourceCursor::make(QString::fromLatin1(handleCursorResource(handle)), degrees,
                                     handle == Geometry::Rotation ? Qt::CrossCursor : Qt::SizeAllCursor));
}

void UiDrawableImageObject::updateHoverCursor(const QPointF& point)
{
    const int32_t code = hitTest(point);
    // The cursor is exchanged only when the pointer enters another zone. The end of a drag sets
    // m_hoverHandle back to None, so the next move over a handle shows its cursor again.
    if (code == m_hoverHandle)
        return;
    restoreOverride();
    m_hoverHandle = code;
    if (code != Geometry::None)
        setHandleCursor(code);
}

void UiDrawableImageObject::beginDrag(const QPointF& point, const QPointF& global, bool centred)
{
    const int32_t code = hitTest(point);
    const QRectF geometry = getSceneGeometry();
    // A handle takes precedence over the body: a press on one never starts a move, even when the
    // resize is refused.
    if (code != Geometry::None) {
        if (!isSizeEditable())
            return;
        m_pressPoint = point;
        m_pressCursor = global;
        // dragTo() works out each step from this rectangle and not from the step before, so
        // rounding does not add up during a drag.
        m_startGeometry = geometry;
        m_resizeHandle = code;
        if (code == Geometry::Rotation)
            m_gesture = Gesture::Rotating;
        else
            m_gesture = centred ? Gesture::ResizingFromCentre : Gesture::Resizing;
        // Control resizes about the centre, and the proportions to use are those at the moment of
        // the press.
        if (centred)
            m_aspectRatio = Geometry::aspectRatio(geometry.width(), geometry.height());
        return;
    }
    beginMove(point, global);
}

// Started by a press on the body and also by the arrow keys, which pass the proxy's position as
// the point. If the position is locked or disabled, the gesture stays as it was.
void UiDrawableImageObject::beginMove(const QPointF& point, const QPointF& global)
{
    if (!isPositionEditable())
        return;
    m_pressPoint = point;
    m_pressCursor = global;
    m_startGeometry = getSceneGeometry();
    setOverride(CoreUi::ResourceCursor::make(QStringLiteral(":/icons/cursors/arrow-move.png")));
    m_gesture = Gesture::Moving;
}

void UiDrawableImageObject::dragTo(const QPointF& point, const QPointF& global)
{
    CoreUi::UiDrawableSurface* surface = getDrawableSurface();
    QGraphicsProxyWidget* proxy = surface ? surface->findProxy(this) : nullptr;
    if (!proxy)
        return;
    const QRectF start = m_startGeometry;
    const QPointF startCentre = start.center();
    const QPointF origin(start.width() / 2, start.height() / 2);
    const double z = zoomFactor();
    // Global coordinates are used because the widget moves under the pointer, which would shift
    // local ones. Dividing by the zoom gives scene units: 30 screen pixels at a zoom of 2 are 15.
    const Geometry::Point delta{(global.x() - m_pressCursor.x()) / z, (global.y() - m_pressCursor.y()) / z};

    const bool centred = m_gesture == Gesture::ResizingFromCentre;
    if (isSizeEditable() && (centred || m_gesture == Gesture::Resizing)) {
        // The handles turn with the object, so the pointer's way has to be expressed along the
        // object's own sides before it can change width and height.
        const Geometry::Point objectDelta = Geometry::toObjectAxes(delta, m_angle);
        const auto placement = Geometry::resize({start.x(), start.y(), start.width(), start.height()},
                                                m_resizeHandle, objectDelta, centred, m_aspectRatio);
        // The turn's centre stays where it was in the scene: the new rectangle's position is chosen so
        // that its origin lands on the start centre.
        const QPointF newOrigin(placement.origin.x, placement.origin.y);
        // With a start centre of (200, 100) and a new origin of (60, 50), the rectangle's top left
        // becomes (140, 50). The origin may lie off the new middle until commitDrag() recentres
        // the turn.
        const QRectF rect(startCentre - newOrigin, QSizeF(placement.rect.w, placement.rect.h));
        setRotatedGeometry(rect, m_angle, newOrigin);
        return;
    }
    if (isSizeEditable() && m_gesture == Gesture::Rotating) {
        // The event's point is in the turned widget's coordinates, whereas the angle has to be
        // measured about a point that is fixed in the scene.
        const QPointF scenePoint = proxy->mapToScene(point);
        m_angle = Geometry::pointerAngle({scenePoint.x(), scenePoint.y()}, {startCentre.x(), startCentre.y()},
                                         m_angle);
        surface->setWidgetRotation(this, m_angle, origin);
        return;
    }
    if (isPositionEditable() && m_gesture == Gesture::Moving)
        setScenePosition(QPointF(start.x() + delta.x, start.y() + delta.y));
}

void UiDrawableImageObject::commitDrag(const QPointF& point, const QPointF& global)
{
    // A pan of the source has nothing to write here and ends with its own release; its cursor and the
    // point it is measured from stay.
    if (m_gesture == Gesture::PanningSource)
        return;
    if (m_gesture == Gesture::Rotating) {
        if (isRotateEditable())
            writeRotation(m_angle);
    } else if (isPositionEditable() && m_gesture == Gesture::Moving) {
        writePosition(getSceneGeometry());
    } else if (m_gesture == Gesture::Resizing || m_gesture == Gesture::ResizingFromCentre) {
        // doUpdate() turns the object about its middle, so the turn has to be moved there before
        // the geometry is written. Otherwise the object would jump at the next update.
        recenterRotation(m_angle, m_startGeometry.center());
        writeGeometry(getSceneGeometry());
    }
    restoreOverride();
    m_pressPoint = point;
    m_pressCursor = global;
    m_gesture = Gesture::None;
    // The zone under the pointer may have changed during the drag, so the next move has to look it
    // up afresh.
    m_hoverHandle = Geometry::None;
}

void UiDrawableImageObject::recenterRotation(double degrees, const QPointF& oldCentre)
{
    const QRectF geometry = getSceneGeometry();
    // oldCentre is the scene point the object was turned about so far. The result is the top left
    // for the same size turned about its own middle.
    const auto moved = Geometry::recenter({geometry.x(), geometry.y()}, {geometry.width(), geometry.height()},
                                          degrees, {oldCentre.x(), oldCentre.y()});
    const QSizeF size = geometry.size();
    m_angle = Geometry::normalizeAngle(degrees);
    if (CoreUi::UiDrawableSurface* surface = getDrawableSurface())
        surface->setWidgetRotation(this, m_angle, QPointF(size.width() / 2, size.height() / 2));
    setScenePosition(QPointF(moved.x, moved.y));
    setSceneSize(size);
}

void UiDrawableImageObject::writeInOneStep(bool quiet, const std::function<void()>& write)
{
    auto descriptor = getDrawableOperationWidget();
    MObject::Shared root = getModel();
    const auto& manager = MTransactionManager::Singleton();
    // The descriptor's address serves as the transaction's id; beginning and ending have to use
    // the same one.
    const auto id = static_cast<int64_t>(reinterpret_cast<intptr_t>(descriptor.get()));
    const bool open = root && manager->beginTransaction(root, id);
    // In a quiet write the widget already shows the result. The descriptor is kept from reacting
    // to the changes, which could otherwise place the widget again between two writes that belong
    // together.
    if (quiet && descriptor)
        descriptor->setAcceptNotifications(false);
    write();
    if (quiet && descriptor)
        descriptor->setAcceptNotifications(true);
    // The model is asked for again because the write may have changed what the widget belongs to.
    // A transaction that was not opened here is not ended here either, though the write is done in
    // both cases.
    root = getModel();
    if (open && root)
        (void)manager->endTransaction(root, id);
}

// The reverse of the placing in doUpdate(): the scene rectangle (150, 125, 100, 50) at a factor of
// 0.5 gives 300 + 100 and 250 + 50, the centre (400, 300).
void UiDrawableImageObject::writePosition(const QRectF& scene)
{
    if (!m_position)
        return;
    const double r = resolutionFactor();
    writeInOneStep(true, [&] {
        m_position->setAbsoluteValue(
            {scene.x() / r + scene.width() / 2 / r, scene.y() / r + scene.height() / 2 / r}, getContext());
    });
}

void UiDrawableImageObject::writeGeometry(const QRectF& scene)
{
    const double r = resolutionFactor();
    // A resize past the opposite side must not store a negative size, so both extents stop at
    // zero.
    const double w = std::max(0.0, scene.width() / r);
    const double h = std::max(0.0, scene.height() / r);
    // Position and size go into one transaction, since a resize normally changes the centre as
    // well as the extent.
    writeInOneStep(true, [&] {
        auto context = getContext();
        if (m_position)
            m_position->setAbsoluteValue({scene.x() / r + w / 2, scene.y() / r + h / 2}, context);
        if (m_size)
            m_size->setAbsoluteValue({w, h}, context);
    });
}

void UiDrawableImageObject::writeRotation(double degrees)
{
    auto operation = getOperation();
    auto rotate = operation ? MDoubleParameter::Cast(operation->getParameter("Rotate")) : nullptr;
    if (!rotate)
        return;
    writeInOneStep(true, [&] { rotate->setValue(degrees, getContext()); });
}

void UiDrawableImageObject::beginSourcePan(const QPointF& point, const QPointF& global)
{
    if (!enabledOrNull(m_sourceOffset))
        return;
    // An arrow-key nudge under way is written before the pan takes its place, so it is not lost.
    if (m_gesture == Gesture::Moving)
        commitDrag(proxyPosition(), QCursor::pos());
    setOverride(CoreUi::ResourceCursor::make(QStringLiteral(":/icons/cursors/hand-white.png")));
    m_pressPoint = point;
    m_pressCursor = global;
    // The pan is measured from its own press, so nothing of it has reached the preview copy yet.
    m_appliedPanDelta = QPointF();
    m_gesture = Gesture::PanningSource;
}

void UiDrawableImageObject::dragSourceOffset(const QPointF& point)
{
    if (!getDrawableSurface() || !enabledOrNull(m_sourceOffset) || m_gesture != Gesture::PanningSource)
        return;
    m_contentDirty = true;
    previewSourceOffset(point - m_pressPoint);
    // Kept because the pan can also be ended by letting go of Shift, when no mouse position comes
    // with the event. The pending flag tells commitSourceEdits() that there is something to write.
    m_lastPanPoint = point;
    m_pending |= PendingEdit::SourcePan;
}

void UiDrawableImageObject::commitSourcePan(const QPointF& point)
{
    if (!enabledOrNull(m_sourceOffset))
        return;
    const QPointF delta = point - m_pressPoint;
    // A pan that ended where it began writes nothing. The model still has the offset from before
    // the drag, so the whole delta is added at once.
    if (m_pending.testFlag(PendingEdit::SourcePan) && !delta.isNull())
        moveSourceOffset(delta);
    restoreOverride();
    m_pressPoint = point;
    m_pressCursor = QCursor::pos();
    m_gesture = Gesture::None;
    m_pending.setFlag(PendingEdit::SourcePan, false);
    m_contentDirty = true;
    m_hoverHandle = Geometry::None;
}

void UiDrawableImageObject::moveSourceOffset(const QPointF& delta)
{
    if (!enabledOrNull(m_sourceOffset))
        return;
    const double r = resolutionFactor();
    auto context = getContext();
    NCore::Point2D value = m_sourceOffset->getAbsoluteValue(context);
    // Widget pixels become model units: 14 pixels at a factor of 0.5 move the source by 28.
    value.x += delta.x() / r;
    value.y += delta.y() / r;
    m_sourceOffset->setAbsoluteValue(value, context);
}

double UiDrawableImageObject::getSourceScaleValue()
{
    return m_sourceScale ? m_sourceScale->getValue(getContext()) : 0.0;
}

double UiDrawableImageObject::getSourceRotateValue()
{
    return m_sourceRotate ? m_sourceRotate->getValue(getContext()) : 0.0;
}

void UiDrawableImageObject::setSourceScaleValue(double value)
{
    if (!enabledOrNull(m_sourceScale))
        return;
    m_sourceScale->setValue(value, getContext());
    m_contentDirty = true;
}

void UiDrawableImageObject::setSourceRotateValue(double value)
{
    if (enabledOrNull(m_sourceRotate))
        m_sourceRotate->setValue(value, getContext());
}

void UiDrawableImageObject::commitSourceEdits()
{
    if (!m_pending)
        return;
    // The widget listens meanwhile: the model's change places it again and renews its preview.
    writeInOneStep(false, [&] {
        if (m_pending.testFlag(PendingEdit::SourceScale)) {
            // The wheel has changed only the preview copy so far, so the sum of its steps is added
            // to the model's value in one go and then starts again from zero.
            setSourceScaleValue(getSourceScaleValue() + m_sourceScaleSum);
            m_sourceScaleSum = 0;
        }
        if (m_pending.testFlag(PendingEdit::SourceRotate)) {
            // The stored turn is a whole number of degrees within one revolution: 350 and a sum of
            // 25 give 375, stored as 15. fmod keeps the sign, so -370 becomes -10.
            const double sum = std::trunc(getSourceRotateValue() + m_sourceRotateSum);
            setSourceRotateValue(std::fmod(sum, 360.0));
            m_sourceRotateSum = 0;
        }
        if (m_pending.testFlag(PendingEdit::SourcePan))
            commitSourcePan(m_lastPanPoint);
        m_pending = {};
    });
}

void UiDrawableImageObject::resetInteraction()
{
    restoreOverride();
    m_gesture = Gesture::None;
    // Every release comes here, also the right button's while Shift is held: the wheel's scale and turn
    // are still shown and are written when Shift is let go. A pan lives with its drag.
    m_pending.setFlag(PendingEdit::SourcePan, false);
    m_pressCursor = QPointF();
    m_pressPoint = QPointF();
    m_hoverHandle = Geometry::None;
    m_contentDirty = false;
    m_appliedPanDelta = QPointF();
    repaint();
}

void UiDrawableImageObject::mousePressEvent(QMouseEvent* event)
{
    if (event->button() == Qt::LeftButton) {
        // Shift decides between the source and the object: with it the press begins a pan, without
        // it a move, a resize or a turn, and Control then makes a resize centred.
        if (event->modifiers() & Qt::ShiftModifier) {
            beginSourcePan(event->position(), event->globalPosition());
        } else {
            beginDrag(event->position(), event->globalPosition(), event->modifiers() & Qt::ControlModifier);
            m_pressTime.restart();
        }
        event->accept();
        emit leftClicked(event);
        return;
    }
    // Control with the right button is not handled here; the ignored event goes on to the parent.
    if (event->button() == Qt::RightButton && !(event->modifiers() & Qt::ControlModifier)) {
        emit rightClicked(event);
        return;
    }
    event->ignore();
}

void UiDrawableImageObject::mouseReleaseEvent(QMouseEvent* event)
{
    if (event->button() == Qt::LeftButton) {
        if (event->modifiers() & Qt::ShiftModifier) {
            commitSourceEdits();
        } else {
            // Measured from the press position, so a plain click leaves the model untouched and
            // opens no transaction.
            const QPointF moved = event->globalPosition() - m_pressCursor;
            if (std::fabs(moved.x()) >= ClickTolerance || std::fabs(moved.y()) >= ClickTolerance)
                commitDrag(event->position(), event->globalPosition());
        }
        event->accept();
    } else if (event->button() == Qt::RightButton && (event->modifiers() & Qt::ControlModifier)) {
        event->ignore();
    } else if (event->button() != Qt::RightButton) {
        event->ignore();
    }
    // Has to come last: the commits above still read the gesture, the press point and the pending
    // pan that this clears.
    resetInteraction();
}

void UiDrawableImageObject::mouseMoveEvent(QMouseEvent* event)
{
    // Ignoring passes the event on to the parent but does not end the handling here, so an
    // unselected object can still be dragged after the delay.
    if (!isSelected())
        event->ignore();
    if (event->buttons() & Qt::LeftButton) {
        // Shift is looked at on each move, not just at the press. If no pan was begun,
        // dragSourceOffset() does nothing.
        if (event->modifiers() & Qt::ShiftModifier)
            dragSourceOffset(event->position());
        else if (isSelected() || (m_pressTime.isValid() && m_pressTime.elapsed() >= DragStartDelayMs))
            dragTo(event->position(), event->globalPosition());
        return;
    }
    if (event->buttons() & Qt::RightButton) {
        if (event->modifiers() & Qt::ControlModifier)
            QWidget::mouseMoveEvent(event);
        return;
    }
    // Reached only with neither the left nor the right button held, so hovering cannot replace the
    // cursor of a left-button drag.
    updateHoverCursor(event->position());
}

void UiDrawableImageObject::wheelEvent(QWheelEvent* event)
{
    if (!isSelected())
        event->ignore();
    // Shift with the wheel scrolls the canvas sideways, over an object as anywhere else; it scales the
    // source only while the source is held for a pan, as a part of that gesture. With Control too it turns
    // the source.
    const Qt::KeyboardModifiers modifiers = event->modifiers();
    const bool turning = (modifiers & Qt::ShiftModifier) && (modifiers & Qt::ControlModifier);
    const bool scaling = (modifiers & Qt::ShiftModifier) && !(modifiers & Qt::ControlModifier) &&
                         m_gesture == Gesture::PanningSource;
    if (!turning && !scaling) {
        QWidget::wheelEvent(event);
        return;
    }
    // With Shift some platforms turn the vertical wheel into a horizontal one.
    const QPoint delta = event->angleDelta();
    const int notch = delta.y() != 0 ? delta.y() : delta.x();
    // Only the direction counts: a delta of 240 makes one step, just as 120 does.
    const double sign = notch > 0 ? 1.0 : -1.0;
    if (!isSelected())
        return;
    event->accept();
    if (turning) {
        if (!enabledOrNull(m_sourceRotate))
            return;
        const double step = Geometry::SourceRotateStep * sign;
        // The step is shown at once on the preview copy and remembered in the sum. The model is
        // written when Shift is let go, so many notches become one change.
        previewSourceRotate(step);
        m_sourceRotateSum += step;
        m_pending |= PendingEdit::SourceRotate;
    } else {
        if (!enabledOrNull(m_sourceScale))
            return;
        const double step = Geometry::SourceScaleStep * sign;
        previewSourceScale(step);
        m_sourceScaleSum += step;
        m_pending |= PendingEdit::SourceScale;
    }
    m_contentDirty = true;
    repaint();
}

void UiDrawableImageObject::keyPressEvent(QKeyEvent* event)
{
    if (!isSelected())
        event->ignore();
    QPointF step;
    switch (event->key()) {
    case Qt::Key_Left:
        step = {-Geometry::ArrowStep, 0};
        break;
    case Qt::Key_Right:
        step = {Geometry::ArrowStep, 0};
        break;
    case Qt::Key_Up:
        step = {0, -Geometry::ArrowStep};
        break;
    case Qt::Key_Down:
        step = {0, Geometry::ArrowStep};
        break;
    case Qt::Key_PageUp:
    case Qt::Key_PageDown:
        // Page Up moves the operation toward the end of its list and Page Down toward the start.
        if (restack(event->key() == Qt::Key_PageUp))
            event->accept();
        return;
    default:
        event->ignore();
        return;
    }
    // Accepted before the checks below, so the arrow keys are used up here even when the object
    // cannot be moved.
    event->accept();
    // A pan of the source holds until its release.
    if (!isPositionEditable() || m_gesture == Gesture::PanningSource)
        return;
    const QPointF position = proxyPosition();
    // The arrow keys always move: the nudge starts a move whatever handle zone lies under the position.
    if (m_gesture != Gesture::Moving)
        beginMove(position, QCursor::pos());
    // Each repeat of a held key adds a step to the present position. Only the widget moves; the
    // model is written by the commit in keyReleaseEvent().
    setScenePosition(position + step);
}

bool UiDrawableImageObject::restack(bool towardEnd)
{
    auto operation = getOperation();
    // A layer put straight into a sequence's list names no sequence, yet it is restacked in that list.
    auto sequence = operation ? operation->findListingSequence() : nullptr;
    auto operations = sequence ? sequence->getOperations() : nullptr;
    uint64_t index = 0;
    if (!operations || !operations->findIndex(operation, index))
        return false;
    const uint64_t count = operations->getItemCount();
    // Of three operations, the one at index 2 cannot go further toward the end, as 3 < 3 is false,
    // nor the one at index 0 toward the start.
    const bool movable = towardEnd ? index + 1 < count : index > 0;
    if (movable) {
        m_contentDirty = true;
        // The order is changed by a command run as a task, not by editing the list here. The
        // command's up and down follow the list's indices, so moving toward the end is "down".
        auto command = MObjectFactory::Singleton()->createCommand(
            operation, towardEnd ? "CMoveDownOperation" : "CMoveUpOperation", sequence->getModel());
        if (!command)
            return false;
        auto task = NProcess::MOperationTask::Create(command, NProcess::MTaskController::Create(),
                                                     getContext(), nullptr, "");
        (void)task->execute();
    }
    // Also returned when the operation is already at the end it was sent to: the key is handled
    // although nothing moves.
    return true;
}

void UiDrawableImageObject::keyReleaseEvent(QKeyEvent* event)
{
    if (!isSelected())
        event->ignore();
    switch (event->key()) {
    case Qt::Key_Shift:
        if (isSelected())
            commitSourceEdits();
        event->accept();
        return;
    case Qt::Key_Left:
    case Qt::Key_Right:
    case Qt::Key_Up:
    case Qt::Key_Down:
        // A held key can send releases between its repeats. Writing only at the real one makes the
        // whole nudge a single transaction.
        if (event->isAutoRepeat()) {
            event->ignore();
            return;
        }
        commitDrag(proxyPosition(), QCursor::pos());
        event->accept();
        return;
    default:
        event->ignore();
        return;
    }
}

void UiDrawableImageObject::enterEvent(QEnterEvent* event)
{
    if (!isSelected())
        event->ignore();
    QWidget::enterEvent(event);
}

void UiDrawableImageObject::leaveEvent(QEvent* event)
{
    if (!isSelected())
        event->ignore();
    // Only a cursor shown for a handle is taken back; with no handle hovered, the cursor of a
    // running move or pan stays.
    if (m_hoverHandle != Geometry::None)
        restoreOverride();
    m_hoverHandle = Geometry::None;
    // Leaving ends a resize or a turn, never a move or a pan.
    if (getActiveHandle() != Geometry::None)
        m_gesture = Gesture::None;
    QWidget::leaveEvent(event);
}

} // namespace NImage
