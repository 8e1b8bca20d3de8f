#include "CoreUi/WThumbnailCache.h"

#include "CoreUi/WIconProvider.h"

#include <QCoreApplication>
#include <QMutexLocker>

namespace ModelUi {

WThumbnailCache* WThumbnailCache::instance()
{
    static WThumbnailCache cache;
    static const bool stopsOnQuit = [] {
        if (auto* application = QCoreApplication::instance())
            QObject::connect(application, &QCoreApplication::aboutToQuit, &cache, &WThumbnailCache::stop);
        return true;
    }();
    (void)stopsOnQuit;
    bool stopped;
    {
        QMutexLocker locker(&cache.m_mutex);
        stopped = cache.m_stopped;
    }
    if (!stopped && !cache.isRunning())
        cache.start(QThread::InheritPriority);
    return &cache;
}

WThumbnailCache::WThumbnailCache() = default;

WThumbnailCache::~WThumbnailCache()
{
    stop();
}

void WThumbnailCache::stop()
{
    {
        QMutexLocker locker(&m_mutex);
        m_stopped = true;
        m_wake.wakeAll();
    }
    requestInterruption();
    wait();
}

bool WThumbnailCache::findThumbnail(const QFileInfo& info, QImage& image)
{
    QMutexLocker locker(&m_mutex);
    const auto found = m_cache.constFind(info.absoluteFilePath());
    if (found == m_cache.constEnd())
        return false;
    image = found.value();
    return true;
}

bool WThumbnailCache::hasFailed(const QFileInfo& info)
{
    QMutexLocker locker(&m_mutex);
    return m_failed.contains(info.absoluteFilePath());
}

bool WThumbnailCache::requestThumbnail(const QFileInfo& info)
{
    const QString path = info.absoluteFilePath();
    QMutexLocker locker(&m_mutex);
    if (m_pending.contains(path) || m_failed.contains(path) || m_cache.contains(path))
        return true;
    m_pending.insert(path);
    m_queue.append(info);
    m_wake.wakeOne();
    return true;
}

bool WThumbnailCache::makeThumbnail(const QFileInfo& info, QImage& image)
{
    return WIconProvider::thumbnailImage(info, image, ThumbnailSize, ThumbnailSize);
}

void WThumbnailCache::run()
{
    while (!isInterruptionRequested()) {
        QFileInfo info;
        {
            QMutexLocker locker(&m_mutex);
            if (m_stopped)
                return;
            if (m_queue.isEmpty()) {
                m_wake.wait(&m_mutex, IdleWait);
                continue;
            }
            info = m_queue.takeLast();
        }
        const QString path = info.absoluteFilePath();
        QImage image;
        bool made = false;
        try {
            made = makeThumbnail(info, image) && !image.isNull();
        } catch (...) {
            made = false;
        }
        {
            QMutexLocker locker(&m_mutex);
            m_pending.remove(path);
            if (made)
                m_cache.insert(path, image);
            else
                m_failed.insert(path);
        }
        if (made)
            emit ThumbnailAvailable(path, image);
    }
}

} // namespace ModelUi
