#pragma once

#include <QSpinBox>

namespace ProcessUi {

// The value box of the integer editor: it tells when an edit starts, at focus-in, before the box itself
// handles the focus.
class UiParameterSpinBox : public QSpinBox
{
    Q_OBJECT

public:
    explicit UiParameterSpinBox(QWidget* parent = nullptr) : QSpinBox(parent) {}

signals:
    void editingStarted();

protected:
    void focusInEvent(QFocusEvent* event) override
    {
        emit editingStarted();
        QSpinBox::focusInEvent(event);
    }
};

} // namespace ProcessUi
