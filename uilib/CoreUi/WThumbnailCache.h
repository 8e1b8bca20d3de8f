#pragma once

#include <QFileInfo>
#include <QImage>
#include <QMap>
#include <QMutex>
#include <QSet>
#include <QThread>
#include <QVector>
#include <QWaitCondition>

namespace ModelUi {

// The background thread that makes the file list's thumbnails, newest request first, at 32 × 32, and
// keeps them for the whole run. A file is made once: requests for a file that is waiting, done or has
// failed are dropped. The lookups and requests are made on the GUI thread; the thumbnails cross to it only
// through the queued signal. The thread stops when the application quits.
class WThumbnailCache : public QThread
{
    Q_OBJECT

public:
    static constexpr int ThumbnailSize = 32;
    // How long the idle thread waits for a request before looking again, in milliseconds.
    static constexpr int IdleWait = 10;

    // The one cache of the process, started when it is not running (unless it has been stopped).
    static WThumbnailCache* instance();

    // A cache of its own, not started.
    WThumbnailCache();
    ~WThumbnailCache() override;

    bool findThumbnail(const QFileInfo& info, QImage& image);
    bool requestThumbnail(const QFileInfo& info);
    // Ends the thread and waits for it; it is not started again.
    void stop();
    // Whether a thumbnail of the file failed.
    bool hasFailed(const QFileInfo& info);

signals:
    void ThumbnailAvailable(const QString& path, const QImage& image);

protected:
    void run() override;
    // Makes one thumbnail; off the GUI thread.
    virtual bool makeThumbnail(const QFileInfo& info, QImage& image);

private:
    QMap<QString, QImage> m_cache;
    QVector<QFileInfo> m_queue;
    QSet<QString> m_pending;
    QSet<QString> m_failed;
    QMutex m_mutex;
    QWaitCondition m_wake;
    bool m_stopped = false;
};

} // namespace ModelUi
