#include "ProcessUi/PanelWheel.h"

#include <QAbstractScrollArea>
#include <QAbstractSlider>
#include <QAbstractSpinBox>
#include <QComboBox>
#include <QCoreApplication>
#include <QScrollBar>
#include <QTabBar>
#include <QWheelEvent>

namespace ProcessUi {

namespace {

bool takesTheWheel(const QWidget* widget)
{
    if (qobject_cast<const QScrollBar*>(widget))
        return false;
    return qobject_cast<const QAbstractSlider*>(widget) || qobject_cast<const QAbstractSpinBox*>(widget) ||
           qobject_cast<const QComboBox*>(widget) || qobject_cast<const QTabBar*>(widget);
}

void keepFocusFromTheWheel(QWidget* widget)
{
    if (widget->focusPolicy() == Qt::WheelFocus)
        widget->setFocusPolicy(Qt::StrongFocus);
}

QAbstractScrollArea* scrollAreaAround(QWidget* widget)
{
    for (QWidget* parent = widget->parentWidget(); parent; parent = parent->parentWidget())
        if (auto* area = qobject_cast<QAbstractScrollArea*>(parent))
            return area;
    return nullptr;
}

} // namespace

void PanelWheel::guard(QWidget* widget)
{
    if (!widget)
        return;
    QList<QWidget*> widgets = widget->findChildren<QWidget*>();
    widgets.prepend(widget);
    for (QWidget* control : widgets) {
        if (!takesTheWheel(control))
            continue;
        keepFocusFromTheWheel(control);
        // The parts of a control (a spin box's text) would take the focus for it.
        for (QWidget* part : control->findChildren<QWidget*>())
            keepFocusFromTheWheel(part);
        control->removeEventFilter(this);
        control->installEventFilter(this);
    }
}

bool PanelWheel::eventFilter(QObject* watched, QEvent* event)
{
    if (event->type() != QEvent::Wheel)
        return false;
    auto* control = qobject_cast<QWidget*>(watched);
    if (!control || control->hasFocus())
        return false;
    // The panel's scroll area takes the turn; outside one, the turn goes on to the control's parents as one
    // the control did not want.
    if (QAbstractScrollArea* area = scrollAreaAround(control)) {
        QCoreApplication::sendEvent(area->viewport(), event);
        event->accept();
    } else {
        event->ignore();
    }
    return true;
}

} // namespace ProcessUi
