#pragma once

// The Qt messages that mention a word, written while a log lives (by one thread alone when one is given): for
// tests that a run leaves no warning of a kind behind, or that some work was refused where it was asked for.
// The messages still reach the handler that was installed before.

#include <QMutex>
#include <QMutexLocker>
#include <QString>
#include <QStringList>
#include <QThread>
#include <QtGlobal>

#include <utility>

namespace ZavrekTest {

class MessageLog
{
public:
    explicit MessageLog(QString word, QThread* thread = nullptr) : m_word(std::move(word)), m_thread(thread)
    {
        QMutexLocker lock(&guard());
        m_outer = current();
        current() = this;
        m_previous = qInstallMessageHandler(&MessageLog::record);
        // A log inside another passes the messages on to the handler outside both.
        if (m_previous == &MessageLog::record && m_outer)
            m_previous = m_outer->m_previous;
    }
    ~MessageLog()
    {
        if (!m_outer)
            qInstallMessageHandler(m_previous);
        QMutexLocker lock(&guard());
        current() = m_outer;
    }
    MessageLog(const MessageLog&) = delete;
    MessageLog& operator=(const MessageLog&) = delete;

    QStringList lines() const
    {
        QMutexLocker lock(&guard());
        return m_lines;
    }

private:
    // Painting and logging may happen on any thread, so the handler finds the log under a lock.
    static QMutex& guard()
    {
        static QMutex mutex;
        return mutex;
    }
    static MessageLog*& current()
    {
        static MessageLog* log = nullptr;
        return log;
    }
    static void record(QtMsgType type, const QMessageLogContext& context, const QString& message)
    {
        QtMessageHandler previous = nullptr;
        {
            QMutexLocker lock(&guard());
            for (MessageLog* log = current(); log; log = log->m_outer) {
                if (message.contains(log->m_word) &&
                    (!log->m_thread || log->m_thread == QThread::currentThread()))
                    log->m_lines.append(message);
                previous = log->m_previous;
            }
        }
        if (previous)
            previous(type, context, message);
    }

    QString m_word;
    QThread* m_thread = nullptr;
    QStringList m_lines;
    MessageLog* m_outer = nullptr;
    QtMessageHandler m_previous = nullptr;
};

} // namespace ZavrekTest
