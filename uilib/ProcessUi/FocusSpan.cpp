/*
 * Turns the application's focus changes into the start and end of an edit, by asking whether the
 * old and the new widget lie inside the watched one.
 */
#include "ProcessUi/FocusSpan.h"

#include <QApplication>

namespace ProcessUi {

FocusSpan::FocusSpan(QWidget* watched) : QObject(watched), m_watched(watched)
{
    connect(qApp, &QApplication::focusChanged, this, &FocusSpan::focusChanged);
}

bool FocusSpan::holds(const QWidget* widget) const
{
    return widget && m_watched && (widget == m_watched || m_watched->isAncestorOf(widget));
}

void FocusSpan::focusChanged(QWidget* old, QWidget* now)
{
    // A move within the watched widget sends nothing; a null widget, as when the application loses
    // the focus, counts as outside.
    const bool was = holds(old);
    const bool is = holds(now);
    if (!was && is)
        emit started();
    else if (was && !is)
        emit finished();
}

} // namespace ProcessUi
