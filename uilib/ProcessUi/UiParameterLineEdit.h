#pragma once

#include <QLineEdit>

namespace ProcessUi {

// A line edit that tells when an edit starts, at focus-in, before it handles the focus itself.
class UiParameterLineEdit : public QLineEdit
{
    Q_OBJECT

public:
    explicit UiParameterLineEdit(QWidget* parent = nullptr) : QLineEdit(parent) {}

signals:
    void editingStarted();

protected:
    void focusInEvent(QFocusEvent* event) override
    {
        emit editingStarted();
        QLineEdit::focusInEvent(event);
    }
};

} // namespace ProcessUi
