#include "CoreUi/UiDrawableSurface.h"

#include "Controls/ActionToolTip.h"
#include "Controls/IconBundle.h"
#include "CoreUi/UiContainerWidget.h"
#include "CoreUi/UiWidget.h"
#include "CoreUi/WSelectionManager.h"

#include <QAction>
#include <QActionGroup>
#include <QComboBox>
#include <QGraphicsPixmapItem>
#include <QGraphicsScene>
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
    QGraphicsProxyWidget::paint(painter, option, widget);
    auto* shown = qobject_cast<UiWidget*>(this->widget());
    if (!shown || !shown->isSelected())
        return;
    painter->save();
    QPen pen(Qt::white, 0, Qt::DashLine);
    pen.setCosmetic(true);
    painter->setPen(pen);
    painter->setBrush(Qt::NoBrush);
    painter->setCompositionMode(QPainter::RasterOp_SourceXorDestination);
    painter->drawRect(boundingRect());
    painter->restore();
}

QVariant MyGraphicsProxyWidget::itemChange(GraphicsItemChange change, const QVariant& value)
{
    return QGraphicsItem::itemChange(change, value);
}

QObject* WDrawableSurface::getQObject()
{
    return m_surface.data();
}

QObject* WDrawableSurface::createQObject(bool initialize)
{
    if (m_surface)
        return m_surface.data();
    auto* surface = new UiDrawableSurface();
    setQObject(surface);
    if (initialize)
        surface->initialize();
    return surface;
}

void WDrawableSurface::setQObject(QObject* object)
{
    auto* surface = qobject_cast<UiDrawableSurface*>(object);
    if (m_surface.data() != surface)
        m_surface = surface;
    WWidget::setQObject(object);
    if (surface && surface->getWObject().get() != this)
        surface->setWObject(std::static_pointer_cast<WWidget>(This()));
}

UiDrawableSurface::UiDrawableSurface(QWidget* parent, QWidget* actionWidget, QToolBar* toolBar)
    : UiImageLabel(parent), m_scene(new QGraphicsScene(this))
{
    // The scene comes with the surface, not with its set-up, so that widgets can be hosted at once.
    const QSize most = maximumViewportSize();
    m_scene->setSceneRect(-(most.width() / 10), -(most.height() / 10), most.width() / 2, most.height() / 2);
    setScene(m_scene);
    setMouseTracking(true);
    buildControls();
    setActionWidget(actionWidget);
    setToolBar(toolBar);
    setAttribute(Qt::WA_TranslucentBackground, true);
    setAcceptDrops(false);
}

UiDrawableSurface::~UiDrawableSurface()
{
    // Holders of a pointer to the surface forget it before anything of it goes.
    emit destroyed(this);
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
                proxy->setWidget(nullptr);
                widget->hide();
            }
    m_widgets.clear();
    UiImageLabel::clear();
}

void UiDrawableSurface::buildControls()
{
    m_zoomLabel = new QLabel(QStringLiteral("Zoom:"), this);
    m_zoomSlider = new QSlider(Qt::Horizontal, this);
    m_zoomSlider->setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
    m_zoomSlider->setMinimumWidth(150);
    m_zoomSlider->setMaximumHeight(20);
    m_zoomSlider->setTickPosition(QSlider::TicksBelow);
    // An effective zoom of 0 would make the view transform singular.
    m_zoomSlider->setRange(1, 800);
    m_zoomSlider->setValue(100);
    m_zoomSlider->setPageStep(30);
    m_zoomSlider->hide();
    connect(m_zoomSlider, &QSlider::valueChanged, this, &UiDrawableSurface::zoomExact);
    m_zoomSpinBox = new QSpinBox(this);
    m_zoomSpinBox->setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
    m_zoomSpinBox->setRange(1, 800);
    m_zoomSpinBox->setSingleStep(5);
    m_zoomSpinBox->setValue(100);
    connect(m_zoomSpinBox, qOverload<int>(&QSpinBox::valueChanged), this, &UiDrawableSurface::zoomExact);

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
    m_resolutionChoice->addItems({QStringLiteral("Auto"), QStringLiteral("Full (100%)"),
                                  QStringLiteral("Half (50%)"), QStringLiteral("Quarter (25%)")});
    m_resolutionChoice->setCurrentIndex(0);
    connect(m_resolutionChoice, qOverload<int>(&QComboBox::currentIndexChanged), this,
            &UiDrawableSurface::resolutionIndexChanged);

    m_effectsAction = new QAction(tr("Effects On"), this);
    m_effectsAction->setCheckable(true);
    m_effectsAction->setChecked(true);
    // Listeners of the signal run before the text changes.
    connect(m_effectsAction, &QAction::toggled, this, &UiDrawableSurface::renderEffectsChanged);
    connect(m_effectsAction, &QAction::toggled, this, &UiDrawableSurface::setRenderEffects);
}

QToolBar* UiDrawableSurface::setToolBar(QToolBar* toolBar)
{
    m_toolBar = toolBar;
    if (!toolBar)
        return toolBar;
    toolBar->addWidget(m_zoomLabel);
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

bool UiDrawableSurface::isRenderEffects() const
{
    return m_effectsAction->isChecked();
}

void UiDrawableSurface::centerOnImage()
{
    if (QGraphicsPixmapItem* item = getImageItem())
        centerOn(item);
}

void UiDrawableSurface::applyZoom(int32_t percent, bool update)
{
    setTransform(QTransform::fromScale(percent / 100.0, percent / 100.0));
    UiImageLabel::setZoomScale(percent);
    if (update)
        updateZoomWidgets(static_cast<int>(getResolutionFactor() * static_cast<float>(percent)));
}

void UiDrawableSurface::setZoomScale(int32_t percent)
{
    UiImageLabel::setZoomScale(std::max<int32_t>(percent, 1));
}

void UiDrawableSurface::computeFitZoom()
{
    m_fitMode = true;
    m_actualMode = false;
    const QSize image = getImageSize();
    // Without a picture or a size there is nothing to fit; the zoom stays as it is.
    if (image.width() > 0 && image.height() > 0 && width() > 0 && height() > 0) {
        const float sx = static_cast<float>(width()) / static_cast<float>(image.width());
        const float sy = static_cast<float>(height()) / static_cast<float>(image.height());
        setZoomScale(static_cast<int32_t>(100.0f * (sy > sx ? sx : sy)));
    }
    updateZoomWidgets(getZoomScale());
}

void UiDrawableSurface::computeActualZoom()
{
    m_fitMode = false;
    m_actualMode = true;
    setZoomScale(static_cast<int32_t>(100.0f / getResolutionFactor()));
    centerOnImage();
    updateZoomWidgets(static_cast<int>(getResolutionFactor() * static_cast<float>(getZoomScale())));
}

void UiDrawableSurface::computeExactZoom()
{
    m_fitMode = false;
    m_actualMode = false;
    setZoomScale(static_cast<int32_t>(static_cast<float>(m_zoomSpinBox->value()) / getResolutionFactor()));
    updateZoomWidgets(static_cast<int>(getResolutionFactor() * static_cast<float>(getZoomScale())));
}

void UiDrawableSurface::zoomIn()
{
    m_fitMode = false;
    m_actualMode = false;
    const float r = getResolutionFactor();
    int32_t next = static_cast<int32_t>(static_cast<float>(getZoomScale()) + 5.0f / r);
    if (static_cast<float>(next) > 800.0f / r)
        next = static_cast<int32_t>(800.0f / r);
    setZoomScale(next);
    applyZoom(getZoomScale(), true);
}

void UiDrawableSurface::zoomOut()
{
    m_fitMode = false;
    m_actualMode = false;
    const float r = getResolutionFactor();
    int32_t next = static_cast<int32_t>(static_cast<float>(getZoomScale()) - 5.0f / r);
    if (static_cast<float>(next) < 1.0f / r)
        next = static_cast<int32_t>(1.0f / r);
    setZoomScale(next);
    applyZoom(getZoomScale(), true);
}

void UiDrawableSurface::zoomFit(bool state)
{
    if (!state)
        return;
    centerOnImage();
    computeFitZoom();
    applyZoom(getZoomScale(), true);
}

void UiDrawableSurface::zoomActual(bool state)
{
    if (!state)
        return;
    centerOnImage();
    computeActualZoom();
    applyZoom(getZoomScale(), true);
}

void UiDrawableSurface::zoomExact(int)
{
    computeExactZoom();
    setTransform(QTransform::fromScale(getZoomScale() / 100.0, getZoomScale() / 100.0));
    viewport()->repaint();
}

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
    const QSignalBlocker slider(m_zoomSlider);
    const QSignalBlocker spinBox(m_zoomSpinBox);
    const QSignalBlocker fit(m_zoomFitAction);
    const QSignalBlocker actual(m_zoomActualAction);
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
    refreshHostedWidgets();
}

void UiDrawableSurface::refreshHostedWidgets()
{
    // A hosted widget may leave the surface while it rebuilds: walk a copy.
    const QList<QPointer<QWidget>> hosted = m_widgets;
    for (const QPointer<QWidget>& widget : hosted) {
        auto* shown = qobject_cast<UiWidget*>(widget.data());
        auto descriptor = shown ? shown->getWidget() : nullptr;
        if (descriptor)
            shown->doUpdate(descriptor->getDataObject());
    }
}

void UiDrawableSurface::imageSizeChanged(const QSize&)
{
    refreshHostedWidgets();
    reapplyZoomMode();
}

void UiDrawableSurface::resizeEvent(QResizeEvent* event)
{
    reapplyZoomMode();
    UiImageLabel::resizeEvent(event);
}

void UiDrawableSurface::clear()
{
    UiImageLabel::clear();
    m_current.clear();
    for (QGraphicsItem* item : m_scene->items())
        if (auto* proxy = qgraphicsitem_cast<QGraphicsProxyWidget*>(item))
            if (QWidget* widget = proxy->widget()) {
                proxy->setWidget(nullptr);
                widget->hide();
            }
    m_widgets.clear();
    m_scene->clear();
}

QWidget* UiDrawableSurface::widgetAt(const QPoint& point) const
{
    auto* proxy = qgraphicsitem_cast<QGraphicsProxyWidget*>(itemAt(point));
    return proxy ? proxy->widget() : nullptr;
}

void UiDrawableSurface::setWidgetRotation(QWidget* widget, qreal degrees, const QPointF& origin)
{
    if (QGraphicsProxyWidget* proxy = findProxy(widget)) {
        proxy->setTransformOriginPoint(origin);
        proxy->setRotation(degrees);
    }
}

void UiDrawableSurface::scrollBy(int dx, int dy)
{
    viewport()->repaint();
    verticalScrollBar()->setValue(verticalScrollBar()->value() + dy);
    horizontalScrollBar()->setValue(horizontalScrollBar()->value() + dx);
    viewport()->repaint();
}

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
    widget->setParent(nullptr);
    auto* proxy = new MyGraphicsProxyWidget();
    proxy->setAcceptDrops(false);
    proxy->setFlag(QGraphicsItem::ItemIsSelectable, true);
    proxy->setFlag(QGraphicsItem::ItemIsMovable, false);
    proxy->setFlag(QGraphicsItem::ItemSendsGeometryChanges, false);
    const qreal z = position + 2;
    for (QGraphicsItem* item : m_scene->items())
        if (item->zValue() >= z)
            item->setZValue(item->zValue() + 1);
    proxy->setZValue(z);
    m_scene->addItem(proxy);
    proxy->setWidget(widget);
    if (auto* uiWidget = qobject_cast<UiWidget*>(widget))
        uiWidget->setDrawableMode(1);
    proxy->setFocus(Qt::OtherFocusReason);
    widget->setFocus(Qt::OtherFocusReason);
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
        proxy->setWidget(nullptr);
        widget->hide();
    }
    m_scene->removeItem(proxy);
    delete proxy;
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
    if (QGraphicsProxyWidget* proxy = findProxy(widget))
        dropProxy(proxy);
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
    return widget && (className.isEmpty() || widget->inherits(className.constData()));
}

} // namespace

QWidget* UiDrawableSurface::findWidgetByClass(QWidget* reference, const QByteArray& className) const
{
    if (m_widgets.isEmpty())
        return nullptr;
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
    for (qsizetype i = at + 1; at >= 0 && i < m_widgets.size(); ++i)
        if (matchesClass(m_widgets[i].data(), className))
            return m_widgets[i].data();
    return nullptr;
}

void UiDrawableSurface::selectWidget(QWidget* widget)
{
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

void UiDrawableSurface::mousePressEvent(QMouseEvent* event)
{
    if (event->modifiers() & Qt::ControlModifier) {
        if (event->button() == Qt::RightButton) {
            m_lastPan = event->position().toPoint();
            m_panning = true;
        }
    } else if (event->button() == Qt::LeftButton &&
               !qgraphicsitem_cast<QGraphicsProxyWidget*>(itemAt(event->position().toPoint()))) {
        if (auto* current = qobject_cast<UiWidget*>(m_current.data()))
            if (UiContainerWidget* container = current->getParentContainer())
                container->deselectAllItemWidgets();
    }
    UiImageLabel::mousePressEvent(event);
}

void UiDrawableSurface::mouseReleaseEvent(QMouseEvent* event)
{
    if (event->button() == Qt::RightButton) {
        m_lastPan = event->position().toPoint();
        m_panning = false;
    }
    UiImageLabel::mouseReleaseEvent(event);
}

void UiDrawableSurface::mouseMoveEvent(QMouseEvent* event)
{
    if ((event->modifiers() & Qt::ControlModifier) && (event->buttons() & Qt::RightButton) && m_panning) {
        const QPoint position = event->position().toPoint();
        scrollBy(m_lastPan.x() - position.x(), m_lastPan.y() - position.y());
        m_lastPan = position;
    }
    UiImageLabel::mouseMoveEvent(event);
}

void UiDrawableSurface::wheelEvent(QWheelEvent* event)
{
    if ((event->modifiers() & Qt::ControlModifier) && !(event->modifiers() & Qt::ShiftModifier)) {
        if (event->angleDelta().y() > 0)
            zoomIn();
        else if (getZoomScale() >= 5)
            zoomOut();
        event->accept();
        return;
    }
    UiImageLabel::wheelEvent(event);
}

} // namespace CoreUi
