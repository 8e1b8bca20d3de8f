#pragma once

#include <QObject>

class QWidget;

namespace ProcessUi {

// The wheel over a value control of a parameter panel (a slider, a spin box, a combo box, a tab bar)
// scrolls the panel, as it does over the panel's other parts, unless the control has the keyboard focus:
// turning the wheel on the way down the panel changes no value. Such a control takes the focus by a click
// or by Tab, no longer by the wheel. One filter serves a whole list of editors; GUI thread only.
class PanelWheel : public QObject
{
    Q_OBJECT

public:
    explicit PanelWheel(QObject* parent) : QObject(parent) {}

    // Guards the value controls among the widget and its descendants.
    void guard(QWidget* widget);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
};

} // namespace ProcessUi
