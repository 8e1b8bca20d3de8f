#pragma once

#include "CoreUi/UiImageLabel.h"
#include "CoreUi/WWidget.h"

#include <QGraphicsProxyWidget>
#include <QList>
#include <QPointer>
#include <QToolBar>

#include <memory>

class QAction;
class QActionGroup;
class QComboBox;
class QLabel;
class QSlider;
class QSpinBox;

namespace CoreUi {

class UiDrawableSurface;
class WSelectionManager;

// The graphics item that carries one widget on the drawable surface.
class MyGraphicsProxyWidget : public QGraphicsProxyWidget
{
    Q_OBJECT

public:
    explicit MyGraphicsProxyWidget(QGraphicsItem* parent = nullptr) : QGraphicsProxyWidget(parent) {}

    // Outlines a selected widget with a dashed line that shows on any picture.
    void paint(QPainter* painter, const QStyleOptionGraphicsItem* option, QWidget* widget) override;

protected:
    // Past the proxy's own handling: moving, showing or hiding the item leaves the embedded widget alone.
    QVariant itemChange(GraphicsItemChange change, const QVariant& value) override;
    // The embedded widget is a hidden window of its own, which would paint itself into a buffer of its whole
    // size (an image object at 100 % is the picture's size: 95 MiB for 24 megapixels) that nothing shows:
    // the item paints it into the view itself. Its own repaints are not done.
    bool eventFilter(QObject* object, QEvent* event) override;
};

// The descriptor of a drawable surface; it has no reflected type of its own.
class WDrawableSurface : public WWidget
{
    Q_OBJECT
    ZAVREK_UNREGISTERED_CLASS(WDrawableSurface, WWidget)

public:
    QObject* getQObject() override;
    QObject* createQObject(bool initialize) override;
    void setQObject(QObject* object) override;

private:
    QPointer<UiDrawableSurface> m_surface;
};

// The canvas on which the on-canvas editors of a document's operations and parameters stand, each widget
// inside a graphics proxy item of the surface's scene, stacked in the order of the surface's widget list;
// one of them is the current widget. The surface owns the proxies, never the widgets: a widget taken off
// the surface, or left on it when the surface goes, is handed back without its proxy, to be deleted by
// whoever made it. GUI thread only.
//
// It also owns the canvas controls: the zoom (fit, original size, in and out by 5 percent points, or the
// value of its spin box), the resolution choice and the effects switch. One scene unit is one pixel of the
// rendered frame; the effective zoom shown to the user is the resolution factor times the zoom scale.
//
// The scene reaches a margin beyond the picture and the hosted widgets, so that every part of them can be
// scrolled into view at any zoom; a picture smaller than the view stands in its middle. Zooming keeps the
// point under the pointer (wheel) or at the view's centre (buttons, spin box) where it was. The view pans
// with a middle-button drag, a left drag with Space held and, with Control, a right drag; the wheel
// scrolls, vertically or with Shift horizontally, where no hosted widget takes it.
class UiDrawableSurface : public UiImageLabel
{
    Q_OBJECT

public:
    // The highest zoom, in percent, that zooming in and the zoom box go to; a fit may go beyond it.
    static constexpr int ZoomRangeTop = 800;

    explicit UiDrawableSurface(QWidget* parent = nullptr, QWidget* actionWidget = nullptr,
                               QToolBar* toolBar = nullptr);
    ~UiDrawableSurface() override;

    // Receives the controls: zoom label, slider, spin box, the four zoom actions, the resolution label and
    // choice and the effects switch.
    QToolBar* setToolBar(QToolBar* toolBar);
    // Receives the four zoom actions, so that their shortcuts act there.
    void setActionWidget(QWidget* widget);
    bool isRenderEffects() const;
    bool isFitMode() const { return m_fitMode; }
    bool isActualSizeMode() const { return m_actualMode; }
    QSpinBox* getZoomSpinBox() const { return m_zoomSpinBox; }
    QComboBox* getResolutionChoice() const { return m_resolutionChoice; }
    // What the view shows, in scene units.
    QRectF visibleSceneRect() const;
    QAction* getEffectsAction() const { return m_effectsAction; }
    QAction* getZoomFitAction() const { return m_zoomFitAction; }
    QAction* getOriginalSizeAction() const { return m_zoomActualAction; }

    // Drops the picture, the hosted widgets (handed back without their proxies) and every scene item; the
    // next picture is fitted.
    void clear() override;
    void setZoomScale(int32_t percent) override;
    // Each hosted widget shown again from its descriptor's data object.
    void refreshHostedWidgets();
    // The hosted widget in the topmost item at the point (view coordinates); null over no proxy.
    QWidget* widgetAt(const QPoint& point) const;
    void setWidgetRotation(QWidget* widget, qreal degrees, const QPointF& origin);

    // Puts the widget on the canvas at the stacking position (clamped to the list); its new proxy item.
    MyGraphicsProxyWidget* insertWidget(int position, QWidget* widget);
    MyGraphicsProxyWidget* addWidget(QWidget* widget);
    // Takes the widget off the canvas; true when it was on it.
    bool removeWidget(QWidget* widget);
    // The proxy item that carries the widget; null when none does.
    QGraphicsProxyWidget* findProxy(QWidget* widget) const;

    // The nearest widget before (findWidgetByClass) or after (findOtherWidgetByClass) the reference in the
    // list whose class inherits the class name (an empty name takes any class); without a reference the
    // first widget of the list. Null when none is found or the reference is not in the list.
    QWidget* findWidgetByClass(QWidget* reference, const QByteArray& className) const;
    QWidget* findOtherWidgetByClass(QWidget* reference, const QByteArray& className) const;
    void selectWidget(QWidget* widget);
    void deselectWidget(QWidget* widget);

    QWidget* getCurrentWidget() const { return m_current.data(); }
    QList<QWidget*> getWidgets() const;
    // The selection manager of the Ui widget the surface sits in; null when its parent is none.
    std::shared_ptr<WSelectionManager> getParentSelectionManager() const;

signals:
    void renderEffectsChanged(bool theRenderEffectsChanged);
    // What the view shows changed: it scrolled, zoomed or took another size.
    void viewChanged();

public slots:
    void zoomExact(int thePercentage);
    void zoomIn();
    void zoomOut();
    void zoomFit(bool state = true);
    void zoomActual(bool state = true);

private slots:
    void updateZoomWidgets(int theScale);
    void resolutionIndexChanged(int theResolutionIndex);
    void setRenderEffects(bool theRenderEffectsChanged);

protected:
    // A left click on empty canvas deselects the item widgets of the current widget's container. The pan
    // gestures never reach the hosted widgets, except Control with the right button, which they ignore.
    void mousePressEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    // Control with the wheel zooms about the pointer; any other wheel goes to the hosted widget under the
    // pointer first, and scrolls when that does not take it.
    void wheelEvent(QWheelEvent* event) override;
    // Space that no hosted widget takes makes left drags pan while it is held.
    void keyPressEvent(QKeyEvent* event) override;
    void keyReleaseEvent(QKeyEvent* event) override;
    void focusOutEvent(QFocusEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void imageSizeChanged(const QSize& size) override;

private:
    enum class Pan { None, ControlRight, Middle, Space };

    void buildControls();
    // The view scaled by percent / 100, the scene point at the anchor (viewport coordinates) kept there.
    void applyZoom(int32_t percent, bool update, const QPointF& anchor);
    void computeFitZoom();
    void computeActualZoom();
    void computeExactZoom();
    void reapplyZoomMode();
    void zoomInAt(const QPointF& anchor);
    void zoomOutAt(const QPointF& anchor);
    void scrollBy(int dx, int dy);
    void centerOnImage();
    QPointF viewportCentre() const;
    // The shown picture's centre in scene units; the origin without a picture.
    QPointF pictureCentre() const;
    QPointF toScene(const QPointF& viewportPoint) const;
    // Scrolls the view so that the scene point shows at the viewport point, as near as the scene allows.
    void keepAt(const QPointF& scenePoint, const QPointF& viewportPoint);
    // The scene rectangle made again from the picture and the hosted widgets; growing only, it never
    // shrinks, so that a widget dragged about never shifts the view under the pointer.
    void updateSceneRect(bool growOnly = false);
    void beginPan(Pan gesture, const QPoint& at);
    void endPan();
    void updateSpaceCursor();
    // The wheel event handed to the scene's items as the view hands it; true when one took it.
    bool wheelToScene(QWheelEvent* event);
    void scrollByWheel(const QWheelEvent* event);

    QPointer<QWidget> m_actionWidget;
    QPointer<QToolBar> m_toolBar;
    QActionGroup* m_zoomActions = nullptr;
    bool m_fitMode = false;
    bool m_actualMode = false;
    QAction* m_zoomInAction = nullptr;
    QAction* m_zoomOutAction = nullptr;
    QAction* m_zoomFitAction = nullptr;
    QAction* m_zoomActualAction = nullptr;
    QPoint m_lastPan;
    Pan m_pan = Pan::None;
    bool m_spaceHeld = false;
    // The picture size and resolution factor the scene was last laid out for: a new layout keeps the
    // document point at the view's centre.
    QSize m_layoutSize;
    float m_layoutResolution = 0.0f;
    QLabel* m_zoomLabel = nullptr;
    QLabel* m_resolutionLabel = nullptr;
    QSlider* m_zoomSlider = nullptr;
    QSpinBox* m_zoomSpinBox = nullptr;
    QComboBox* m_resolutionChoice = nullptr;
    QAction* m_effectsAction = nullptr;
    // Takes the widget out of its proxy and the proxy out of the scene, closing the gap in the stacking.
    void dropProxy(QGraphicsProxyWidget* proxy);

    QGraphicsScene* m_scene = nullptr;
    QList<QPointer<QWidget>> m_widgets;
    QPointer<QWidget> m_current;
};

} // namespace CoreUi
