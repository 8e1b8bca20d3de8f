#include "CoreUi/UiDrawableSurface.h"

#include "CoreUi/UiContainerWidget.h"
#include "CoreUi/UiWidget.h"
#include "CoreUi/WSelectionManager.h"

#include <QGraphicsScene>
#include <QMouseEvent>

namespace CoreUi {

UiDrawableSurface::UiDrawableSurface(QWidget* parent)
    : QGraphicsView(parent), m_scene(new QGraphicsScene(this))
{
    setScene(m_scene);
    setMouseTracking(true);
    setAcceptDrops(false);
}

UiDrawableSurface::~UiDrawableSurface()
{
    // The scene would delete the widgets with their proxies; their makers delete them.
    for (QGraphicsItem* item : m_scene->items())
        if (auto* proxy = qgraphicsitem_cast<QGraphicsProxyWidget*>(item))
            if (QWidget* widget = proxy->widget()) {
                proxy->setWidget(nullptr);
                widget->hide();
            }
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
    if (event->button() == Qt::LeftButton &&
        !qgraphicsitem_cast<QGraphicsProxyWidget*>(itemAt(event->position().toPoint())))
        if (auto* current = qobject_cast<UiWidget*>(m_current.data()))
            if (UiContainerWidget* container = current->getParentContainer())
                container->deselectAllItemWidgets();
    QGraphicsView::mousePressEvent(event);
}

} // namespace CoreUi
