#include "ProcessUi/UiParameterTextEdit.h"

#include <QApplication>

namespace ProcessUi {

UiParameterTextEdit::UiParameterTextEdit(QWidget* parent) : RichTextWidget(parent, nullptr)
{
    // The widget itself never takes the focus; its text area and tool bars do, so the edit follows the
    // focus of the whole editor rather than that of the widget alone.
    connect(qApp, &QApplication::focusChanged, this, &UiParameterTextEdit::focusChanged);
}

bool UiParameterTextEdit::holds(const QWidget* widget) const
{
    return widget && (widget == this || isAncestorOf(widget));
}

void UiParameterTextEdit::focusChanged(QWidget* old, QWidget* now)
{
    const bool was = holds(old);
    const bool is = holds(now);
    if (!was && is)
        emit editingStarted();
    else if (was && !is)
        emit editingFinished();
}

} // namespace ProcessUi
