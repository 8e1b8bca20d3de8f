#pragma once

#include <QObject>
#include <QPointer>
#include <QWidget>

namespace ProcessUi {

// The span of an edit in a text editor: it lasts while the keyboard focus stays inside the watched widget
// (the widget itself or any part of it, a text area and its tool bars alike). started is sent when the
// focus comes in from elsewhere, finished when it leaves for elsewhere, so an editor records what was typed
// in between as one undo step. A child of the watched widget; GUI thread only.
class FocusSpan : public QObject
{
    Q_OBJECT

public:
    explicit FocusSpan(QWidget* watched);

signals:
    void started();
    void finished();

private slots:
    void focusChanged(QWidget* old, QWidget* now);

private:
    bool holds(const QWidget* widget) const;

    QPointer<QWidget> m_watched;
};

} // namespace ProcessUi
