#pragma once

#include "Controls/RichTextWidget.h"

namespace ProcessUi {

// The rich-text editor of the rich-text parameter. An edit runs while the keyboard focus stays inside the
// editor (its text area, its tool bars): editingStarted when the focus comes in from elsewhere,
// editingFinished when it leaves for elsewhere.
class UiParameterTextEdit : public RichTextWidget
{
    Q_OBJECT

public:
    explicit UiParameterTextEdit(QWidget* parent = nullptr);

signals:
    void editingStarted();
    void editingFinished();
};

} // namespace ProcessUi
