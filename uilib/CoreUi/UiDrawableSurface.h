#pragma once

#include <QGraphicsProxyWidget>
#include <QGraphicsView>
#include <QList>
#include <QPointer>

#include <memory>

namespace CoreUi {

class WSelectionManager;

// The graphics item that carries one widget on the drawable surface.
class MyGraphicsProxyWidget : public QGraphicsProxyWidget
{
    Q_OBJECT

public:
    explicit MyGraphicsProxyWidget(QGraphicsItem* parent = nullptr) : QGraphicsProxyWidget(parent) {}
};

// The canvas on which the on-canvas editors of a document's operations and parameters stand, each widget
// inside a graphics proxy item of the surface's scene, stacked in the order of the surface's widget list;
// one of them is the current widget. The surface owns the proxies, never the widgets: a widget taken off
// the surface, or left on it when the surface goes, is handed back without its proxy, to be deleted by
// whoever made it. GUI thread only.
class UiDrawableSurface : public QGraphicsView
{
    Q_OBJECT

public:
    explicit UiDrawableSurface(QWidget* parent = nullptr);
    ~UiDrawableSurface() override;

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

protected:
    // A left click on empty canvas deselects the item widgets of the current widget's container.
    void mousePressEvent(QMouseEvent* event) override;

private:
    // Takes the widget out of its proxy and the proxy out of the scene, closing the gap in the stacking.
    void dropProxy(QGraphicsProxyWidget* proxy);

    QGraphicsScene* m_scene = nullptr;
    QList<QPointer<QWidget>> m_widgets;
    QPointer<QWidget> m_current;
};

} // namespace CoreUi
