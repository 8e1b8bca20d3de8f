#pragma once

#include <QObject>

class QSocketNotifier;

// Ends the event loop in order when the process is asked to stop (SIGTERM, SIGINT, SIGHUP): every open
// project that has changes is written to its autosave file, which stays for the next start to offer; no
// project is closed, and start-up then shuts down as after Quit. The signal handler only writes a byte to a
// pipe; everything else runs on the GUI thread.
class TerminationWatch : public QObject
{
    Q_OBJECT

public:
    explicit TerminationWatch(QObject* parent = nullptr);
    ~TerminationWatch() override;

    // Whether a stop was asked for; one asked before the event loop runs keeps it from running.
    static bool wasRequested();

private slots:
    void terminationRequested();

private:
    QSocketNotifier* m_notifier = nullptr;
};
