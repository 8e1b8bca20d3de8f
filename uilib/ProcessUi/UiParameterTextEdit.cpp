#include "ProcessUi/UiParameterTextEdit.h"

#include "ProcessUi/FocusSpan.h"

namespace ProcessUi {

UiParameterTextEdit::UiParameterTextEdit(QWidget* parent) : RichTextWidget(parent, nullptr)
{
    // The widget itself never takes the focus; its text area and tool bars do, so the edit follows the
    // focus of the whole editor rather than that of the widget alone.
    auto* span = new FocusSpan(this);
    connect(span, &FocusSpan::started, this, &UiParameterTextEdit::editingStarted);
    connect(span, &FocusSpan::finished, this, &UiParameterTextEdit::editingFinished);
}

} // namespace ProcessUi
