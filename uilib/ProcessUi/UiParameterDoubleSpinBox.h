#pragma once

#include <QDoubleSpinBox>

namespace ProcessUi {

// The value box of the real-valued editors: it tells when an edit starts, at focus-in, before the box
// itself handles the focus.
class UiParameterDoubleSpinBox : public QDoubleSpinBox
{
    Q_OBJECT

public:
    explicit UiParameterDoubleSpinBox(QWidget* parent = nullptr) : QDoubleSpinBox(parent) {}

signals:
    void editingStarted();

protected:
    void focusInEvent(QFocusEvent* event) override
    {
        emit editingStarted();
        QDoubleSpinBox::focusInEvent(event);
    }
};

} // namespace ProcessUi
