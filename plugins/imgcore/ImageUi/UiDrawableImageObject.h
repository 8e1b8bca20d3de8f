#pragma once

#include "ImageUi/ImageObjectGeometry.h"
#include "ProcessUi/UiDrawableOperationWidget.h"

#include <QElapsedTimer>
#include <QPixmap>
#include <QPointF>
#include <QRectF>

#include <functional>
#include <memory>
#include <vector>

namespace NProcess {
class MDoubleParameter;
class MOperation;
class MOperationContext;
class MOperationTask;
class MPositionParameter;
class MSizeParameter;
} // namespace NProcess

namespace NImage {

// An image object on the canvas: a widget that covers the object's rectangle, turned by its rotation,
// with handles when selected. Dragging moves, resizes (from the centre with Control) and turns the object;
// Shift with a drag pans its source picture, the wheel during that drag scales it and Shift and Control
// with the wheel turn it; the arrow keys nudge it and Page Up and Page Down restack it. During a gesture only
// the widget changes; the model is written once when the gesture ends, in one transaction, so every gesture
// is one undo step. While the rendered frame cannot show the object as it is (the effects are off, or a
// gesture is under way) the widget paints a preview of its content from a private copy of the object. GUI
// thread only.
class UiDrawableImageObject : public ProcessUi::UiDrawableOperationWidget
{
    Q_OBJECT

public:
    using Geometry = ImageObjectGeometry;

    // The gesture under way, one at a time: a drag that moves the object, resizes it (from its centre with
    // Control) or turns it, an arrow-key nudge (a move too), or a drag that pans its source picture.
    enum class Gesture { None, Moving, Resizing, ResizingFromCentre, Rotating, PanningSource };
    // The edits of the source picture shown on the preview and not yet written to the model: they are
    // written together, in one step, when Shift or the button is let go.
    enum class PendingEdit { SourceScale = 0x1, SourceRotate = 0x2, SourcePan = 0x4 };
    Q_DECLARE_FLAGS(PendingEdits, PendingEdit)

    UiDrawableImageObject();
    ~UiDrawableImageObject() override;

    bool initialize() override;
    bool doUpdate(const NReflection::MObject::Shared& object) override;

    bool isObjectVisible();
    NCore::Point2D getAbsoluteSize();
    NCore::Point2D getAbsoluteTopLeft();
    double getRotation();
    QRectF getSceneGeometry() const;
    void setScenePosition(const QPointF& position);
    void setSceneSize(const QSizeF& size);
    void setRotatedGeometry(const QRectF& rect, double degrees, const QPointF& origin);
    int32_t hitTest(const QPointF& point);
    bool isPositionEditable();
    bool isSizeEditable();
    bool isRotateEditable();
    int32_t getAngle() const { return m_angle; }
    bool isMoving() const { return m_gesture == Gesture::Moving; }
    // The handle a resize or a turn drags; none otherwise.
    int32_t getActiveHandle() const;
    bool isContentDirty() const { return m_contentDirty; }
    // The handle edge in widget coordinates at the surface's zoom.
    float handleSizeInWidget() const;

    std::shared_ptr<NProcess::MOperationTask> getPreviewTask();
    std::shared_ptr<NProcess::MOperationContext> getPreviewContext();
    void previewSourceOffset(const QPointF& delta);
    void previewSourceScale(double step);
    void previewSourceRotate(double step);

protected:
    void paintEvent(QPaintEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void wheelEvent(QWheelEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void keyReleaseEvent(QKeyEvent* event) override;
    void enterEvent(QEnterEvent* event) override;
    void leaveEvent(QEvent* event) override;
    void onSelected() override { repaint(); }
    void onDeselected() override { repaint(); }

private:
    void paintContent(QPainter& painter);
    void paintHandles(QPainter& painter);
    void updateHoverCursor(const QPointF& point);
    void beginDrag(const QPointF& point, const QPointF& global, bool centred);
    void beginMove(const QPointF& point, const QPointF& global);
    // The pointer in widget coordinates turns the object; its global position moves and resizes it.
    void dragTo(const QPointF& point, const QPointF& global);
    void commitDrag(const QPointF& point, const QPointF& global);
    void recenterRotation(double degrees, const QPointF& oldCentre);
    void writePosition(const QRectF& scene);
    void writeGeometry(const QRectF& scene);
    void writeRotation(double degrees);
    void beginSourcePan(const QPointF& point, const QPointF& global);
    void dragSourceOffset(const QPointF& point);
    void commitSourcePan(const QPointF& point);
    void commitSourceEdits();
    void moveSourceOffset(const QPointF& delta);
    double getSourceScaleValue();
    double getSourceRotateValue();
    void setSourceScaleValue(double value);
    void setSourceRotateValue(double value);
    // Ends the gesture and what only lives while it lasts; the wheel's pending edits wait for Shift.
    void resetInteraction();
    // Moves the operation one place in its sequence; false when it is in none or no command can be made.
    bool restack(bool towardEnd);
    // Writes in one transaction on the model; quiet keeps the widget from being placed again meanwhile.
    void writeInOneStep(bool quiet, const std::function<void()>& write);
    void observeParameters();
    void forgetParameters();
    void setHandleCursor(int32_t handle);
    void setOverride(const QCursor& cursor);
    void restoreOverride();

    std::shared_ptr<NProcess::MOperation> getOperation() const;
    std::shared_ptr<NProcess::MOperationContext> getContext() const;
    bool isLocked();
    float resolutionFactor() const;
    float zoomFactor() const;
    QPointF proxyPosition() const;

    int32_t m_angle = 0;
    QElapsedTimer m_pressTime;
    QPointF m_pressCursor;
    QPointF m_pressPoint;
    QPointF m_appliedPanDelta;
    QPointF m_lastPanPoint;
    QRectF m_startGeometry;
    Gesture m_gesture = Gesture::None;
    PendingEdits m_pending;
    uint64_t m_shownFrame = 0;
    float m_aspectRatio = 1.0f;
    float m_handleSize = 12.0f;
    double m_sourceRotateSum = 0;
    double m_sourceScaleSum = 0;
    // The handle a resize drags.
    int32_t m_resizeHandle = 0;
    int32_t m_hoverHandle = 0;
    bool m_contentDirty = false;
    bool m_overrideSet = false;
    QPixmap m_content;
    // Widget units per absolute unit of the preview's copy.
    double m_previewUnit = 1.0;
    std::shared_ptr<NProcess::MOperationTask> m_previewTask;
    std::shared_ptr<NProcess::MPositionParameter> m_position;
    std::shared_ptr<NProcess::MSizeParameter> m_size;
    std::shared_ptr<NProcess::MDoubleParameter> m_rotate;
    std::shared_ptr<NProcess::MPositionParameter> m_sourceOffset;
    std::shared_ptr<NProcess::MDoubleParameter> m_sourceScale;
    std::shared_ptr<NProcess::MDoubleParameter> m_sourceRotate;
    std::shared_ptr<NProcess::MSizeParameter> m_sourceSize;
    std::weak_ptr<NReflection::MObject> m_observer;
    std::vector<std::weak_ptr<NReflection::MObject>> m_observed;
};

} // namespace NImage

Q_DECLARE_OPERATORS_FOR_FLAGS(NImage::UiDrawableImageObject::PendingEdits)
