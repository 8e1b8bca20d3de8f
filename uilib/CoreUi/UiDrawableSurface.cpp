/*
 * Hosts editor widgets over a rendered picture in a scrolling, zooming graphics view, with a proxy
 * item carrying each widget. A zoom request sets the mode flags and a scale, then goes through
 * applyZoom, which sets the transform, makes the scene rectangle again and scrolls a chosen point
 * back to its place. A resize or a picture of another size runs the current mode again. The widget
 * list, the z values of the proxies and the current widget describe the same stacking, so
 * insertWidget and removeWidget change them together. Drags and wheel turns that no widget takes
 * end in scrollBy.
 */
#include "CoreUi/UiDrawableSurface.h"

#include "Controls/ActionToolTip.h"
#include "Controls/IconBundle.h"
#include "CoreUi/CanvasGeometry.h"
#include "CoreUi/UiContainerWidget.h"
#include "CoreUi/UiWidget.h"
#include "CoreUi/WSelectionManager.h"

#include <QAction>
#include <QActionGroup>
#include <QApplication>
#include <QComboBox>
#include <QGraphicsPixmapItem>
#include <QGraphicsScene>
#include <QGraphicsSceneWheelEvent>
#include <QKeyEvent>
#include <QLabel>
#include <QMouseEvent>
#include <QPainter>
#include <QScrollBar>
#include <QSlider>
#include <QSpinBox>
#include <QStyleOptionGraphicsItem>
#include <QToolBar>
#include <QWheelEvent>

#include <algorithm>

namespace CoreUi {

void MyGraphicsProxyWidget::paint(QPainter* painter, const QStyleOptionGraphicsItem* option, QWidget* widget)
{
    // The widget is painted first, so that the outline lies on top of it.
    QGraphicsProxyWidget::paint(painter, option, widget);
    auto* shown = qobject_cast<UiWidget*>(this->widget());
    if (!shown || !shown->isSelected())
        return;
    painter->save();
    // Width 0 and the cosmetic flag keep the line one pixel wide at any zoom.
    QPen pen(Qt::white, 0, Qt::DashLine);
    pen.setCosmetic(true);
    painter->setPen(pen);
    painter->setBrush(Qt::NoBrush);
    // White combined with the destination by exclusive or inverts each colour channel: 200 under
    // the line becomes 55, and 0 becomes 255. The mode has to be undone by restore(), or later
    // items would be drawn with it.
    painter->setCompositionMode(QPainter::RasterOp_SourceXorDestination);
    painter->drawRect(boundingRect());
    painter->restore();
}

QVariant MyGraphicsProxyWidget::itemChange(GraphicsItemChange change, const QVariant& value)
{
    // The call names QGraphicsItem, two classes above the direct base, which hands the value back
    // unchanged. Calling QGraphicsProxyWidget here would bring back its handling of the embedded
    // widget.
    return QGraphicsItem::itemChange(change, value);
}

bool MyGraphicsProxyWidget::eventFilter(QObject* object, QEvent* event)
{
    // A proxy filters the events of the widget it carries, so returning true here stops the
    // request before the widget sees it. Requests of other objects, and other events of the
    // widget, go on to the base.
    if (event->type() == QEvent::UpdateRequest && object == widget())
        return true;
    return QGraphicsProxyWidget::eventFilter(object, event);
}

QObject* WDrawableSurface::getQObject()
{
    return m_surface.data();
}

// Makes the surface once and returns the same one afterwards. The pointer is guarded and does not
// own: when the surface has been deleted it reads as null, and the next call makes a new one. The
// new surface has no parent.
QObject* WDrawableSurface::createQObject(bool initialize)
{
    if (m_surface)
        return m_surface.data();
    auto* surface = new UiDrawableSurface();
    // Linked before initialize(), so that the surface already has its descriptor while it sets
    // itself up.
    setQObject(surface);
    if (initialize)
        surface->initialize();
    return surface;
}

void WDrawableSurface::setQObject(QObject* object)
{
    // An object of another class casts to null, which clears m_surface, while the base still
    // receives the object as it came.
    auto* surface = qobject_cast<UiDrawableSurface*>(object);
    if (m_surface.data() != surface)
        m_surface = surface;
    WWidget::setQObject(object);
    // The comparison leaves out the back link when the surface already points here, which also
    // keeps the two setters from calling each other without end.
    if (surface && surface->getWObject().get() != this)
        surface->setWObject(std::static_pointer_cast<WWidget>(This()));
}

// The order of the body matters. buildControls() checks the fit action, which runs a whole zoom
// and so needs the scene in place; setActionWidget() and setToolBar() hand out actions that
// buildControls() makes.
UiDrawableSurface::UiDrawableSurface(QWidget* parent, QWidget* actionWidget, QToolBar* toolBar)
    : UiImageLabel(parent), m_scene(new QGraphicsScene(this))
{
    // The scene comes with the surface, not with its set-up, so that widgets can be hosted at once.
    setScene(m_scene);
    // Zooming and resizing place the view themselves (keepAt); the view's own anchors would undo that.
    setTransformationAnchor(QGraphicsView::NoAnchor);
    // On a resize the view first holds its centre point by this anchor; resizeEvent then runs the
    // zoom mode again on top of that.
    setResizeAnchor(QGraphicsView::AnchorViewCenter);
    setMouseTracking(true);
    buildControls();
    setActionWidget(actionWidget);
    setToolBar(toolBar);
    setAttribute(Qt::WA_TranslucentBackground, true);
    setAcceptDrops(false);
    updateSceneRect();
    connect(horizontalScrollBar(), &QScrollBar::valueChanged, this, &UiDrawableSurface::viewChanged);
    connect(verticalScrollBar(), &QScrollBar::valueChanged, this, &UiDrawableSurface::viewChanged);
}

QRectF UiDrawableSurface::visibleSceneRect() const
{
    // mapToScene gives a polygon. The view transform only scales and shifts, so the bounding
    // rectangle is exactly the area shown.
    return mapToScene(viewport()->rect()).boundingRect();
}

UiDrawableSurface::~UiDrawableSurface()
{
    // Holders of a pointer to the surface forget it before anything of it goes.
    emit destroyed(this);
    // Tool bar and action widget are held by guarded pointers: one that was deleted earlier reads
    // as null and is passed over.
    for (QAction* action : m_zoomActions->actions()) {
        if (m_toolBar)
            m_toolBar->removeAction(action);
        if (m_actionWidget)
            m_actionWidget->removeAction(action);
    }
    // The scene, a child of the surface, would delete the hosted widgets with their proxies; their makers
    // delete them.
    for (QGraphicsItem* item : m_scene->items())
        if (auto* proxy = qgraphicsitem_cast<QGraphicsProxyWidget*>(item))
            if (QWidget* widget = proxy->widget()) {
                // Taken out of its proxy, the widget has no parent and counts as a window of its
                // own; hide() keeps it off the screen. The loop walks the list that items()
                // returned, not the scene itself.
                proxy->setWidget(nullptr);
                widget->hide();
            }
    m_widgets.clear();
    UiImageLabel::clear();
}

// Makes the controls in an order that checking the fit action depends on: that runs zoomFit while
// this method is still at work, and zoomFit writes to the slider and the spin box, so both have to
// exist before it.
void UiDrawableSurface::buildControls()
{
    m_zoomLabel = new QLabel(QStringLiteral("Zoom:"), this);
    m_zoomSlider = new QSlider(Qt::Horizontal, this);
    m_zoomSlider->setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
    m_zoomSlider->setMinimumWidth(150);
    m_zoomSlider->setMaximumHeight(20);
    m_zoomSlider->setTickPosition(QSlider::TicksBelow);
    // An effective zoom of 0 would make the view transform singular.
    m_zoomSlider->setRange(1, ZoomRangeTop);
    // Set before the connection below, so that the starting value starts no zoom; the spin box
    // does the same.
    m_zoomSlider->setValue(100);
    m_zoomSlider->setPageStep(30);
    m_zoomSlider->hide();
    connect(m_zoomSlider, &QSlider::valueChanged, this, &UiDrawableSurface::zoomExact);
    m_zoomSpinBox = new QSpinBox(this);
    m_zoomSpinBox->setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
    m_zoomSpinBox->setRange(1, ZoomRangeTop);
    m_zoomSpinBox->setSingleStep(5);
    m_zoomSpinBox->setValue(100);
    connect(m_zoomSpinBox, qOverload<int>(&QSpinBox::valueChanged), this, &UiDrawableSurface::zoomExact);

    // An action group is exclusive unless told otherwise, so checking the fit or the original size
    // action unchecks the other one.
    m_zoomActions = new QActionGroup(this);
    m_zoomInAction = new QAction(IconBundle::icon(QStringLiteral(":/icons/icons/magnifier-zoom-in.png")),
                                 tr("Zoom In"), this);
    m_zoomInAction->setShortcut(QKeySequence(QStringLiteral("+")));
    connect(m_zoomInAction, &QAction::triggered, this, [this] { zoomIn(); });
    m_zoomActions->addAction(m_zoomInAction);
    m_zoomOutAction = new QAction(IconBundle::icon(QStringLiteral(":/icons/icons/magnifier-zoom-out.png")),
                                  tr("Zoom Out"), this);
    m_zoomOutAction->setShortcut(QKeySequence(QStringLiteral("-")));
    connect(m_zoomOutAction, &QAction::triggered, this, [this] { zoomOut(); });
    m_zoomActions->addAction(m_zoomOutAction);
    m_zoomFitAction = new QAction(IconBundle::icon(QStringLiteral(":/icons/icons/magnifier-zoom-fit.png")),
                                  tr("Zoom Fit"), this);
    // Connected before it is checked, so that construction leaves the surface in fit mode.
    connect(m_zoomFitAction, &QAction::toggled, this, &UiDrawableSurface::zoomFit);
    m_zoomFitAction->setCheckable(true);
    m_zoomFitAction->setChecked(true);
    m_zoomActions->addAction(m_zoomFitAction);
    m_zoomActualAction =
        new QAction(IconBundle::icon(QStringLiteral(":/icons/icons/magnifier-zoom-actual.png")),
                    tr("Original Size"), this);
    connect(m_zoomActualAction, &QAction::toggled, this, &UiDrawableSurface::zoomActual);
    m_zoomActualAction->setCheckable(true);
    m_zoomActualAction->setChecked(false);
    m_zoomActions->addAction(m_zoomActualAction);
    for (QAction* action : m_zoomActions->actions())
        ActionToolTip::apply(*action);

    m_resolutionLabel = new QLabel(QStringLiteral("Resolution:"), this);
    m_resolutionChoice = new QComboBox(this);
    m_resolutionChoice->setSizePolicy(QSizePolicy::Minimum, QSizePolicy::Minimum);
    // The order of the entries is the one resolutionIndexChanged switches on: index 2 is the half
    // entry and sets 50. A new entry needs its case there.
    m_resolutionChoice->addItems({QStringLiteral("Auto"), QStringLiteral("Full (100%)"),
                                  QStringLiteral("Half (50%)"), QStringLiteral("Quarter (25%)")});
    m_resolutionChoice->setCurrentIndex(0);
    connect(m_resolutionChoice, qOverload<int>(&QComboBox::currentIndexChanged), this,
            &UiDrawableSurface::resolutionIndexChanged);

    m_effectsAction = new QAction(tr("Effects On"), this);
    m_effectsAction->setCheckable(true);
    // Checked before the connections are made, so construction neither announces a change nor
    // rebuilds hosted widgets.
    m_effectsAction->setChecked(true);
    // Listeners of the signal run before the text changes.
    connect(m_effectsAction, &QAction::toggled, this, &UiDrawableSurface::renderEffectsChanged);
    connect(m_effectsAction, &QAction::toggled, this, &UiDrawableSurface::setRenderEffects);
}

// QToolBar::addWidget makes the tool bar the owner of the labels, the slider, the spin box and the
// choice, while the actions stay children of the surface. Null only clears the stored pointer.
QToolBar* UiDrawableSurface::setToolBar(QToolBar* toolBar)
{
    m_toolBar = toolBar;
    if (!toolBar)
        return toolBar;
    toolBar->addWidget(m_zoomLabel);
    // A widget in a tool bar is shown and hidden through the action that addWidget returns; hiding
    // the slider itself would not last.
    toolBar->addWidget(m_zoomSlider)->setVisible(false);
    toolBar->addWidget(m_zoomSpinBox);
    toolBar->addActions(m_zoomActions->actions());
    toolBar->addWidget(m_resolutionLabel);
    toolBar->addWidget(m_resolutionChoice);
    toolBar->addAction(m_effectsAction);
    return toolBar;
}

void UiDrawableSurface::setActionWidget(QWidget* widget)
{
    m_actionWidget = widget;
    if (widget)
        widget->addActions(m_zoomActions->actions());
}

// The checked state of the action is the only place where the switch is kept.
bool UiDrawableSurface::isRenderEffects() const
{
    return m_effectsAction->isChecked();
}

QPointF UiDrawableSurface::viewportCentre() const
{
    // The middle pixel, where the view itself centres a scene smaller than the view (CanvasGeometry).
    return QPointF(viewport()->width() / 2, viewport()->height() / 2);
}

// Works in fractions, where the view's own mapToScene takes whole pixels. The inverse exists as
// long as the scale is not 0, and setZoomScale passes on no less than 1 percent.
QPointF UiDrawableSurface::toScene(const QPointF& viewportPoint) const
{
    return viewportTransform().inverted().map(viewportPoint);
}

void UiDrawableSurface::keepAt(const QPointF& scenePoint, const QPointF& viewportPoint)
{
    // The distance between where the point shows now and where it should show. A point at x = 340
    // that belongs at 300 gives 40; raising the scroll value by 40 moves the content 40 pixels to
    // the left. The scroll bars clamp to their ranges, so at the edge of the scene the point may
    // end up beside its target.
    const QPointF shift = viewportTransform().map(scenePoint) - viewportPoint;
    horizontalScrollBar()->setValue(horizontalScrollBar()->value() + qRound(shift.x()));
    verticalScrollBar()->setValue(verticalScrollBar()->value() + qRound(shift.y()));
}

void UiDrawableSurface::centerOnImage()
{
    if (QGraphicsPixmapItem* item = getImageItem())
        keepAt(item->sceneBoundingRect().center(), viewportCentre());
}

QPointF UiDrawableSurface::pictureCentre() const
{
    return getImage() ? QRectF(QPointF(0, 0), QSizeF(getImageSize())).center() : QPointF(0, 0);
}

void UiDrawableSurface::updateSceneRect(bool growOnly)
{
    // Hidden proxies and empty bounds are left out, so that they do not stretch the scene.
    QRectF hosted;
    for (QGraphicsItem* item : m_scene->items())
        if (auto* proxy = qgraphicsitem_cast<QGraphicsProxyWidget*>(item); proxy && proxy->isVisible())
            if (const QRectF bounds = proxy->sceneBoundingRect(); !bounds.isEmpty())
                hosted = hosted.isEmpty() ? bounds : hosted.united(bounds);
    const QRectF picture = getImage() ? QRectF(QPointF(0, 0), QSizeF(getImageSize())) : QRectF();
    // The margin is a number of screen pixels, divided by the zoom to get scene units: at 50
    // percent m11 is 0.5 and it covers twice as many units. The lower bound keeps the division
    // defined.
    const qreal zoom = std::max(transform().m11(), 1e-9);
    QRectF rect = CanvasGeometry::sceneRect(picture, hosted, CanvasGeometry::Margin / zoom);
    // With a current span of 0 to 1000 and a needed one of 200 to 1300, growing gives 0 to 1300. A
    // rectangle that already holds the needed one is left alone, and the view with it.
    if (growOnly) {
        const QRectF current = sceneRect();
        if (current.contains(rect))
            return;
        rect = rect.united(current);
    }
    // A scene that outgrows the view starts scrolling at the end of its range: the view keeps its place.
    const QPointF centre = toScene(viewportCentre());
    // This changes the scroll ranges, which can move the view; the centre is therefore read before
    // it and restored after it.
    setSceneRect(rect);
    keepAt(centre, viewportCentre());
}

void UiDrawableSurface::applyZoom(int32_t percent, bool update, const QPointF& anchor)
{
    // Read while the old transform still holds; after setTransform the same viewport point would
    // map to another scene point.
    const QPointF fixed = toScene(anchor);
    const qreal scale = percent / 100.0;
    // The centre in scaled units: a picture of 1000 by 600 at 50 percent has its centre at (500,
    // 300), which becomes (250, 150). The offsets below are derived from it and the viewport's
    // size.
    const QPointF centre = pictureCentre() * scale;
    setTransform(QTransform(scale, 0, 0, scale,
                            CanvasGeometry::centringOffset(centre.x(), viewport()->width()),
                            CanvasGeometry::centringOffset(centre.y(), viewport()->height())));
    // The margin is kept in screen pixels: the scene follows the zoom.
    updateSceneRect();
    keepAt(fixed, anchor);
    // Called on the base by name, since the override in this class would emit viewChanged once
    // more.
    UiImageLabel::setZoomScale(percent);
    // The controls show the effective zoom: a factor of 0.5 and a scale of 200 show 100. zoomExact
    // passes false because computeExactZoom has already brought them up to date.
    if (update)
        updateZoomWidgets(static_cast<int>(getResolutionFactor() * static_cast<float>(percent)));
    emit viewChanged();
}

void UiDrawableSurface::setZoomScale(int32_t percent)
{
    // A truncated division in the callers can give 0, which becomes 1 here. The view's transform
    // follows in applyZoom, which the zoom slots call afterwards.
    UiImageLabel::setZoomScale(std::max<int32_t>(percent, 1));
    emit viewChanged();
}

void UiDrawableSurface::computeFitZoom()
{
    m_fitMode = true;
    m_actualMode = false;
    // Without a picture or a size there is nothing to fit; the zoom stays as it is.
    if (const int32_t fit = CanvasGeometry::fitScale(QSizeF(getImageSize()), QSizeF(viewport()->size())))
        setZoomScale(fit);
    // The bare scale stands here only for a moment: zoomFit calls applyZoom next, which writes the
    // value multiplied by the resolution factor.
    updateZoomWidgets(getZoomScale());
}

void UiDrawableSurface::computeActualZoom()
{
    m_fitMode = false;
    m_actualMode = true;
    // At a resolution factor of 0.25 the frame has to be scaled to 400 percent for the document to
    // show at its original size; the controls then read 0.25 * 400 = 100.
    setZoomScale(static_cast<int32_t>(100.0f / getResolutionFactor()));
    updateZoomWidgets(static_cast<int>(getResolutionFactor() * static_cast<float>(getZoomScale())));
}

void UiDrawableSurface::computeExactZoom()
{
    m_fitMode = false;
    m_actualMode = false;
    // The spin box holds the effective zoom, so the factor is divided out: 75 in the box at a
    // factor of 0.5 gives a scale of 150, and the line below turns that into 75 again.
    setZoomScale(static_cast<int32_t>(static_cast<float>(m_zoomSpinBox->value()) / getResolutionFactor()));
    updateZoomWidgets(static_cast<int>(getResolutionFactor() * static_cast<float>(getZoomScale())));
}

void UiDrawableSurface::zoomIn()
{
    zoomInAt(viewportCentre());
}

void UiDrawableSurface::zoomOut()
{
    zoomOutAt(viewportCentre());
}

// One step is 5 points of effective zoom, whatever the resolution. At a factor of 0.5 a scale of
// 100 becomes 110, so the box goes from 50 to 55, and the top is 800 / 0.5 = 1600. At a factor of
// 1, a picture fitted at 2000 would step to 2005, above 800, and stays at 2000.
void UiDrawableSurface::zoomInAt(const QPointF& anchor)
{
    m_fitMode = false;
    m_actualMode = false;
    const float r = getResolutionFactor();
    const int32_t scale = getZoomScale();
    int32_t next = static_cast<int32_t>(static_cast<float>(scale) + 5.0f / r);
    // A small picture fitted beyond the top of the range keeps its zoom: zooming in never zooms out.
    if (static_cast<float>(next) > static_cast<float>(ZoomRangeTop) / r)
        next = std::max(scale, static_cast<int32_t>(static_cast<float>(ZoomRangeTop) / r));
    setZoomScale(next);
    applyZoom(getZoomScale(), true, anchor);
}

void UiDrawableSurface::zoomOutAt(const QPointF& anchor)
{
    m_fitMode = false;
    m_actualMode = false;
    const float r = getResolutionFactor();
    int32_t next = static_cast<int32_t>(static_cast<float>(getZoomScale()) - 5.0f / r);
    // The lowest effective zoom is 1 percent: at a factor of 0.5 a scale of 6 would become -4 and
    // is set to 2.
    if (static_cast<float>(next) < 1.0f / r)
        next = static_cast<int32_t>(1.0f / r);
    setZoomScale(next);
    applyZoom(getZoomScale(), true, anchor);
}

void UiDrawableSurface::zoomFit(bool state)
{
    // An action unchecked because the other mode was chosen arrives here with false. The mode just
    // chosen does the work, so nothing is to be done.
    if (!state)
        return;
    computeFitZoom();
    applyZoom(getZoomScale(), true, viewportCentre());
    // applyZoom has kept the old centre point; a fitted picture has to show its own centre
    // instead. zoomActual leaves this step out and stays at the point being looked at.
    centerOnImage();
}

void UiDrawableSurface::zoomActual(bool state)
{
    if (!state)
        return;
    computeActualZoom();
    applyZoom(getZoomScale(), true, viewportCentre());
}

// The argument is not read: the percentage comes from the spin box through computeExactZoom.
void UiDrawableSurface::zoomExact(int)
{
    computeExactZoom();
    applyZoom(getZoomScale(), false, viewportCentre());
}

// The two flags are never both set. When both are clear the spin box decides, and as it holds the
// effective zoom the document keeps its size on screen across resolutions: a box at 100 gives
// scale 100 at a factor of 1 and scale 200 at a factor of 0.5.
void UiDrawableSurface::reapplyZoomMode()
{
    if (m_actualMode)
        zoomActual(true);
    else if (!m_fitMode)
        zoomExact(getZoomScale());
    else
        zoomFit(true);
}

void UiDrawableSurface::updateZoomWidgets(int theScale)
{
    // Without the blockers, writing to the box or the slider would call zoomExact, which clears
    // both mode flags, and checking an action would start its zoom again. A blocker made with a
    // null pointer does nothing, which matters while construction is under way.
    const QSignalBlocker slider(m_zoomSlider);
    const QSignalBlocker spinBox(m_zoomSpinBox);
    const QSignalBlocker fit(m_zoomFitAction);
    const QSignalBlocker actual(m_zoomActualAction);
    // The box shows the zoom there is: a picture fitted beyond the top of the range widens it for as long
    // as it is shown so.
    const int top = std::max(ZoomRangeTop, theScale);
    // The maximum goes up before the value is set, or a fit at 1200 would be clamped to 800. The
    // next zoom at or below 800 brings the maximum back.
    if (m_zoomSpinBox->maximum() != top) {
        m_zoomSlider->setMaximum(top);
        m_zoomSpinBox->setMaximum(top);
    }
    if (m_zoomSlider->value() != theScale)
        m_zoomSlider->setValue(theScale);
    if (m_zoomSpinBox->value() != theScale)
        m_zoomSpinBox->setValue(theScale);
    // Construction gets here while the later actions are still being made.
    if (m_zoomFitAction)
        m_zoomFitAction->setChecked(m_fitMode);
    if (m_zoomActualAction)
        m_zoomActualAction->setChecked(m_actualMode);
}

void UiDrawableSurface::resolutionIndexChanged(int theResolutionIndex)
{
    // Automatic resolution is switched off first and on again only for index 0. An index with no
    // case, such as -1 for no selection, leaves it off and the resolution as it was.
    setAutoResolution(false);
    switch (theResolutionIndex) {
    case 0:
        setAutoResolution(true);
        break;
    case 1:
        setResolution(100);
        break;
    case 2:
        setResolution(50);
        break;
    case 3:
        setResolution(25);
        break;
    default:
        break;
    }
    emit resolutionChanged(getResolution());
}

void UiDrawableSurface::setRenderEffects(bool theRenderEffectsChanged)
{
    m_effectsAction->setText(theRenderEffectsChanged ? tr("Effects On") : tr("Effects Off"));
    // The action already has its new checked state, so a widget that asks isRenderEffects while it
    // is rebuilt gets the new answer.
    refreshHostedWidgets();
}

void UiDrawableSurface::refreshHostedWidgets()
{
    // A hosted widget may leave the surface while it rebuilds: walk a copy.
    const QList<QPointer<QWidget>> hosted = m_widgets;
    for (const QPointer<QWidget>& widget : hosted) {
        // A widget deleted during the walk reads as null from its guarded pointer. Widgets of
        // another class, and those without a descriptor, are passed over.
        auto* shown = qobject_cast<UiWidget*>(widget.data());
        auto descriptor = shown ? shown->getWidget() : nullptr;
        if (descriptor)
            shown->doUpdate(descriptor->getDataObject());
    }
    // A hosted widget that took another size repaints itself, and its proxy learns of it only when the
    // widget's own update request is delivered: after the view's, when the view repaints too, so that the
    // view would paint a second time. Handed over now, the repaint is part of the view's next paint.
    for (const QPointer<QWidget>& widget : hosted)
        if (widget)
            QCoreApplication::sendPostedEvents(widget.data(), QEvent::UpdateRequest);
}

void UiDrawableSurface::imageSizeChanged(const QSize& size)
{
    // The document point at the view's centre stays there when the picture comes at another size or
    // resolution; the first picture after a clear shows its centre.
    const QPointF centre = toScene(viewportCentre());
    // False before the first picture and after clear(), which resets both values; there is then no
    // earlier layout whose centre could be kept.
    const bool keep = !m_layoutSize.isEmpty() && m_layoutResolution > 0.0f;
    const float ratio = keep ? getResolutionFactor() / m_layoutResolution : 1.0f;
    m_layoutSize = size;
    m_layoutResolution = getResolutionFactor();
    refreshHostedWidgets();
    reapplyZoomMode();
    // The fit has already centred the picture.
    if (m_fitMode)
        return;
    // Scene units are frame pixels, so a point moves with the resolution: going from a factor of 1
    // to 0.5 gives a ratio of 0.5, and what was at x = 800 is now at 400.
    if (keep)
        keepAt(centre * ratio, viewportCentre());
    else
        centerOnImage();
}

void UiDrawableSurface::resizeEvent(QResizeEvent* event)
{
    // The view's own handling first: it keeps the scene point at the centre, and the viewport has its new
    // size for the fit.
    UiImageLabel::resizeEvent(event);
    reapplyZoomMode();
    emit viewChanged();
}

void UiDrawableSurface::clear()
{
    UiImageLabel::clear();
    m_current.clear();
    for (QGraphicsItem* item : m_scene->items())
        if (auto* proxy = qgraphicsitem_cast<QGraphicsProxyWidget*>(item))
            if (QWidget* widget = proxy->widget()) {
                // A proxy deletes the widget it carries when it is deleted itself, so the widgets
                // are taken out before the scene is cleared below.
                proxy->setWidget(nullptr);
                widget->hide();
            }
    m_widgets.clear();
    m_scene->clear();
    m_layoutSize = QSize();
    m_layoutResolution = 0.0f;
    // The next picture is another document's: it opens fitted, as the first one did.
    m_fitMode = true;
    m_actualMode = false;
    // Passing the box its own value leaves the number as it is and brings the two mode actions in
    // line with the flags.
    updateZoomWidgets(m_zoomSpinBox->value());
    updateSceneRect();
}

QWidget* UiDrawableSurface::widgetAt(const QPoint& point) const
{
    // qgraphicsitem_cast compares type(), which MyGraphicsProxyWidget inherits unchanged, and lets
    // null through; the picture and empty canvas both give null.
    auto* proxy = qgraphicsitem_cast<QGraphicsProxyWidget*>(itemAt(point));
    return proxy ? proxy->widget() : nullptr;
}

void UiDrawableSurface::setWidgetRotation(QWidget* widget, qreal degrees, const QPointF& origin)
{
    if (QGraphicsProxyWidget* proxy = findProxy(widget)) {
        // The origin, in the proxy's own coordinates, goes first: rotationChanged makes the scene
        // grow to the proxy's bounds at once, and with the old origin those would lie elsewhere.
        proxy->setTransformOriginPoint(origin);
        proxy->setRotation(degrees);
    }
}

// Positive values move the view right and down, and so the content left and up. The immediate
// repaints draw what is pending before the scroll and the result after it, without waiting for the
// event loop.
void UiDrawableSurface::scrollBy(int dx, int dy)
{
    viewport()->repaint();
    verticalScrollBar()->setValue(verticalScrollBar()->value() + dy);
    horizontalScrollBar()->setValue(horizontalScrollBar()->value() + dx);
    viewport()->repaint();
}

// A hosted widget that was deleted without removeWidget stays in the list as null, so callers have
// to expect null entries.
QList<QWidget*> UiDrawableSurface::getWidgets() const
{
    QList<QWidget*> widgets;
    for (const QPointer<QWidget>& widget : m_widgets)
        widgets.append(widget.data());
    return widgets;
}

MyGraphicsProxyWidget* UiDrawableSurface::insertWidget(int position, QWidget* widget)
{
    if (!widget)
        return nullptr;
    position = qBound(0, position, static_cast<int>(m_widgets.size()));
    m_widgets.insert(position, widget);
    // A graphics proxy accepts only a widget without a parent.
    widget->setParent(nullptr);
    auto* proxy = new MyGraphicsProxyWidget();
    proxy->setAcceptDrops(false);
    proxy->setFlag(QGraphicsItem::ItemIsSelectable, true);
    proxy->setFlag(QGraphicsItem::ItemIsMovable, false);
    proxy->setFlag(QGraphicsItem::ItemSendsGeometryChanges, false);
    // Stacking values start at 2, so items below that are never shifted. With widgets at 2, 3 and
    // 4, inserting at position 1 gives 3 and moves the last two to 4 and 5. The new proxy joins
    // the scene after the shift, or it would be moved as well.
    const qreal z = position + 2;
    for (QGraphicsItem* item : m_scene->items())
        if (item->zValue() >= z)
            item->setZValue(item->zValue() + 1);
    proxy->setZValue(z);
    m_scene->addItem(proxy);
    proxy->setWidget(widget);
    // The scene reaches wherever a hosted widget goes, so that it can be scrolled to.
    const auto follow = [this] { updateSceneRect(true); };
    connect(proxy, &QGraphicsWidget::geometryChanged, this, follow);
    connect(proxy, &QGraphicsObject::rotationChanged, this, follow);
    connect(proxy, &QGraphicsObject::visibleChanged, this, follow);
    if (auto* uiWidget = qobject_cast<UiWidget*>(widget))
        uiWidget->setDrawableMode(1);
    proxy->setFocus(Qt::OtherFocusReason);
    widget->setFocus(Qt::OtherFocusReason);
    // The widget was set before the connections were made, so its first geometry has not reached
    // the scene rectangle yet.
    updateSceneRect(true);
    return proxy;
}

MyGraphicsProxyWidget* UiDrawableSurface::addWidget(QWidget* widget)
{
    return insertWidget(static_cast<int>(m_widgets.size()), widget);
}

void UiDrawableSurface::dropProxy(QGraphicsProxyWidget* proxy)
{
    const qreal z = proxy->zValue();
    if (QWidget* widget = proxy->widget()) {
        // Released first, because deleting the proxy would delete the widget too.
        proxy->setWidget(nullptr);
        widget->hide();
    }
    m_scene->removeItem(proxy);
    delete proxy;
    // The proxy has left the scene by now, so only those above it move down: of 2, 3 and 4,
    // dropping 3 turns 4 into 3.
    for (QGraphicsItem* item : m_scene->items())
        if (item->zValue() >= z)
            item->setZValue(item->zValue() - 1);
}

bool UiDrawableSurface::removeWidget(QWidget* widget)
{
    if (!widget)
        return false;
    if (m_current == widget)
        m_current.clear();
    // The proxy goes before the list entry: findProxy gives up on an empty list, so taking the
    // last widget off the list first would leave its proxy in the scene. The scene rectangle is
    // made anew here and may shrink.
    if (QGraphicsProxyWidget* proxy = findProxy(widget)) {
        dropProxy(proxy);
        updateSceneRect();
    }
    const qsizetype removed = m_widgets.removeAll(widget);
    return removed > 0;
}

QGraphicsProxyWidget* UiDrawableSurface::findProxy(QWidget* widget) const
{
    if (m_widgets.isEmpty() || !widget)
        return nullptr;
    for (QGraphicsItem* item : m_scene->items())
        if (auto* proxy = qgraphicsitem_cast<QGraphicsProxyWidget*>(item); proxy && proxy->widget() == widget)
            return proxy;
    return nullptr;
}

namespace {

bool matchesClass(QWidget* widget, const QByteArray& className)
{
    // inherits() compares names along the class hierarchy, so a base class name finds derived
    // widgets too. A null entry never matches.
    return widget && (className.isEmpty() || widget->inherits(className.constData()));
}

} // namespace

QWidget* UiDrawableSurface::findWidgetByClass(QWidget* reference, const QByteArray& className) const
{
    if (m_widgets.isEmpty())
        return nullptr;
    // Without a reference the class name plays no part, and the first entry may be null if that
    // widget was deleted.
    if (!reference)
        return m_widgets.first().data();
    const qsizetype at = m_widgets.indexOf(reference);
    for (qsizetype i = at - 1; at >= 0 && i >= 0; --i)
        if (matchesClass(m_widgets[i].data(), className))
            return m_widgets[i].data();
    return nullptr;
}

QWidget* UiDrawableSurface::findOtherWidgetByClass(QWidget* reference, const QByteArray& className) const
{
    if (m_widgets.isEmpty())
        return nullptr;
    if (!reference)
        return m_widgets.first().data();
    const qsizetype at = m_widgets.indexOf(reference);
    // The test of at matters here: for a reference not in the list indexOf gives -1, and the
    // search would otherwise start at 0 and run over the whole list.
    for (qsizetype i = at + 1; at >= 0 && i < m_widgets.size(); ++i)
        if (matchesClass(m_widgets[i].data(), className))
            return m_widgets[i].data();
    return nullptr;
}

void UiDrawableSurface::selectWidget(QWidget* widget)
{
    // A widget that is not on the surface, or null, changes nothing, so m_current only ever takes
    // a hosted widget. Other selected items keep their selection.
    QGraphicsProxyWidget* proxy = findProxy(widget);
    if (!proxy)
        return;
    proxy->setSelected(true);
    proxy->setFocus(Qt::OtherFocusReason);
    widget->setFocus(Qt::OtherFocusReason);
    m_current = widget;
}

void UiDrawableSurface::deselectWidget(QWidget* widget)
{
    QGraphicsProxyWidget* proxy = findProxy(widget);
    if (!proxy)
        return;
    proxy->setSelected(false);
    if (m_current == widget)
        m_current.clear();
}

std::shared_ptr<WSelectionManager> UiDrawableSurface::getParentSelectionManager() const
{
    auto* parent = qobject_cast<UiWidget*>(parentWidget());
    return parent ? parent->getSelectionManager() : nullptr;
}

void UiDrawableSurface::beginPan(Pan gesture, const QPoint& at)
{
    m_pan = gesture;
    m_lastPan = at;
    // Over the cursor an image object may have set for one of its handles.
    QApplication::setOverrideCursor(Qt::ClosedHandCursor);
}

void UiDrawableSurface::endPan()
{
    // Every right button release comes here, pan or not; without the test it would take away an
    // override cursor that somebody else had set.
    if (m_pan == Pan::None)
        return;
    m_pan = Pan::None;
    QApplication::restoreOverrideCursor();
}

void UiDrawableSurface::updateSpaceCursor()
{
    if (m_spaceHeld)
        viewport()->setCursor(Qt::OpenHandCursor);
    else
        viewport()->unsetCursor();
}

void UiDrawableSurface::mousePressEvent(QMouseEvent* event)
{
    const QPoint position = event->position().toPoint();
    if (m_pan == Pan::None &&
        (event->button() == Qt::MiddleButton || (event->button() == Qt::LeftButton && m_spaceHeld))) {
        beginPan(event->button() == Qt::MiddleButton ? Pan::Middle : Pan::Space, position);
        event->accept();
        return;
    }
    // While a pan runs, further presses are swallowed, so no second gesture can begin and no
    // hosted widget sees half a click.
    if (m_pan != Pan::None) {
        event->accept();
        return;
    }
    if (event->modifiers() & Qt::ControlModifier) {
        // The press still goes on to the base below, unlike those of the other two gestures.
        if (event->button() == Qt::RightButton)
            beginPan(Pan::ControlRight, position);
    } else if (event->button() == Qt::LeftButton &&
               !qgraphicsitem_cast<QGraphicsProxyWidget*>(itemAt(position))) {
        // The picture counts as empty canvas too, since it is no proxy. A current widget that has
        // been deleted reads as null and ends the matter here.
        if (auto* current = qobject_cast<UiWidget*>(m_current.data()))
            if (UiContainerWidget* container = current->getParentContainer())
                container->deselectAllItemWidgets();
    }
    UiImageLabel::mousePressEvent(event);
}

void UiDrawableSurface::mouseReleaseEvent(QMouseEvent* event)
{
    // Only the button that began the drag ends it; releases of other buttons are swallowed
    // meanwhile. Letting go of Space does not end a drag under way, the left button does.
    const bool ends = (m_pan == Pan::Middle && event->button() == Qt::MiddleButton) ||
                      (m_pan == Pan::Space && event->button() == Qt::LeftButton);
    if (ends || m_pan == Pan::Middle || m_pan == Pan::Space) {
        if (ends)
            endPan();
        event->accept();
        return;
    }
    // Control may have been let go before the button, so the modifier is not asked for.
    if (event->button() == Qt::RightButton) {
        m_lastPan = event->position().toPoint();
        endPan();
    }
    UiImageLabel::mouseReleaseEvent(event);
}

void UiDrawableSurface::mouseMoveEvent(QMouseEvent* event)
{
    const QPoint position = event->position().toPoint();
    if (m_pan == Pan::Middle || m_pan == Pan::Space) {
        // Old position minus new: a drag from x = 100 to 130 gives -30, the scroll value falls by
        // 30 and the content follows the pointer to the right.
        scrollBy(m_lastPan.x() - position.x(), m_lastPan.y() - position.y());
        m_lastPan = position;
        event->accept();
        return;
    }
    if (m_pan == Pan::ControlRight && (event->modifiers() & Qt::ControlModifier) &&
        (event->buttons() & Qt::RightButton)) {
        scrollBy(m_lastPan.x() - position.x(), m_lastPan.y() - position.y());
        m_lastPan = position;
    }
    UiImageLabel::mouseMoveEvent(event);
}

bool UiDrawableSurface::wheelToScene(QWheelEvent* event)
{
    const QPoint angle = event->angleDelta();
    // The scene's event carries one delta and an orientation, so the larger turn wins: (-240, 120)
    // becomes a horizontal turn of -240.
    const bool horizontal = qAbs(angle.x()) > qAbs(angle.y());
    QGraphicsSceneWheelEvent wheel(QEvent::GraphicsSceneWheel);
    wheel.setWidget(viewport());
    wheel.setScenePos(toScene(event->position()));
    wheel.setScreenPos(event->globalPosition().toPoint());
    wheel.setButtons(event->buttons());
    wheel.setModifiers(event->modifiers());
    wheel.setDelta(horizontal ? angle.x() : angle.y());
    wheel.setPixelDelta(event->pixelDelta());
    wheel.setPhase(event->phase());
    wheel.setInverted(event->isInverted());
    wheel.setOrientation(horizontal ? Qt::Horizontal : Qt::Vertical);
    // Events start out accepted; left so, a turn over empty canvas would read as taken and the
    // canvas would not scroll.
    wheel.setAccepted(false);
    QCoreApplication::sendEvent(m_scene, &wheel);
    return wheel.isAccepted();
}

void UiDrawableSurface::scrollByWheel(const QWheelEvent* event)
{
    // Shift turns the wheel's vertical turn into a horizontal one.
    const bool across = event->modifiers() & Qt::ShiftModifier;
    const auto turned = [across](QPointF delta) {
        return across ? QPointF(delta.x() + delta.y(), 0) : delta;
    };
    // Devices that report pixels, such as touchpads, are followed exactly; the notches below serve
    // the others. With 3 lines and a single step of 20, an angle of -120 gives -60 pixels, and
    // scrollBy gets 60 and moves the view down.
    QPointF pixels = turned(event->pixelDelta());
    if (pixels.isNull()) {
        // A notch of the wheel (120) scrolls as many single steps of the view as the system's setting says.
        const QPointF notches = turned(QPointF(event->angleDelta()) / 120.0);
        const qreal lines = QApplication::wheelScrollLines();
        pixels = QPointF(notches.x() * lines * horizontalScrollBar()->singleStep(),
                         notches.y() * lines * verticalScrollBar()->singleStep());
    }
    // The deltas move the content as the system's setting wants: an inverted event is not turned back.
    scrollBy(-qRound(pixels.x()), -qRound(pixels.y()));
}

void UiDrawableSurface::wheelEvent(QWheelEvent* event)
{
    // With Shift held as well, the turn goes to the scene like one without Control.
    if ((event->modifiers() & Qt::ControlModifier) && !(event->modifiers() & Qt::ShiftModifier)) {
        if (event->angleDelta().y() > 0)
            zoomInAt(event->position());
        else if (getZoomScale() >= 5)
            zoomOutAt(event->position());
        event->accept();
        return;
    }
    // A selected image object under the pointer takes Shift with the wheel for its source picture.
    if (!wheelToScene(event))
        scrollByWheel(event);
    // Accepted even when the view is at the end of its range; an ignored wheel event would go on
    // to the parent widget.
    event->accept();
}

void UiDrawableSurface::keyPressEvent(QKeyEvent* event)
{
    // The base goes first, so that a hosted editor with the focus can take Space as typed text;
    // only a Space nobody accepted prepares a pan.
    UiImageLabel::keyPressEvent(event);
    if (event->key() != Qt::Key_Space || event->isAccepted())
        return;
    event->accept();
    if (!m_spaceHeld) {
        m_spaceHeld = true;
        updateSpaceCursor();
    }
}

void UiDrawableSurface::keyReleaseEvent(QKeyEvent* event)
{
    if (event->key() == Qt::Key_Space && m_spaceHeld) {
        event->accept();
        // A key held down can send repeated releases; only the real one ends the state. A release
        // whose press was not recorded here goes to the base.
        if (!event->isAutoRepeat()) {
            m_spaceHeld = false;
            updateSpaceCursor();
        }
        return;
    }
    UiImageLabel::keyReleaseEvent(event);
}

void UiDrawableSurface::focusOutEvent(QFocusEvent* event)
{
    // The release of Space goes elsewhere now.
    if (m_spaceHeld) {
        m_spaceHeld = false;
        updateSpaceCursor();
    }
    UiImageLabel::focusOutEvent(event);
}

} // namespace CoreUi
