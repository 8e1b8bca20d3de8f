#pragma once

// Counts the paints of a widget: how many pictures the tests and benchmarks of the canvas saw it put on the
// screen.

#include <QEvent>
#include <QObject>
#include <QWidget>

class PaintCount : public QObject
{
public:
    // Counts the paints of the widget from now on; without one, of the widgets it is installed on.
    explicit PaintCount(QWidget* widget = nullptr)
    {
        if (widget)
            widget->installEventFilter(this);
    }

    int paints = 0;

protected:
    bool eventFilter(QObject*, QEvent* event) override
    {
        if (event->type() == QEvent::Paint)
            ++paints;
        return false;
    }
};
