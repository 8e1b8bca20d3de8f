/*
 * Answers icon requests for a file list from a thumbnail cache. On a miss, data() asks the cache
 * for the thumbnail and returns the source model's own icon meanwhile. When the cache signals a
 * thumbnail, updateThumbnail() reports that row as changed, so that views call data() again.
 */
#include "CoreUi/MyProxyModel.h"

#include "CoreUi/WIconProvider.h"
#include "CoreUi/WThumbnailCache.h"

#include <QFileSystemModel>
#include <QIcon>

namespace ModelUi {

MyProxyModel::MyProxyModel(QObject* parent, WThumbnailCache* cache)
    : QIdentityProxyModel(parent), m_cache(cache)
{
    connect(this->cache(), &WThumbnailCache::ThumbnailAvailable, this, &MyProxyModel::updateThumbnail);
}

WThumbnailCache* MyProxyModel::cache() const
{
    // The guarded pointer turns null when its cache is destroyed, and the process's cache then
    // answers, just as when none was given.
    return m_cache ? m_cache.data() : WThumbnailCache::instance();
}

QVariant MyProxyModel::data(const QModelIndex& index, int role) const
{
    auto* files = qobject_cast<QFileSystemModel*>(sourceModel());
    if (role != Qt::DecorationRole || index.column() != 0 || !files)
        return QIdentityProxyModel::data(index, role);
    const QFileInfo info = files->fileInfo(mapToSource(index));
    if (!info.isFile())
        return QIdentityProxyModel::data(index, role);
    QImage image;
    if (cache()->findThumbnail(info, image))
        return WIconProvider::pictureIcon(image);
    cache()->requestThumbnail(info);
    return QIdentityProxyModel::data(index, role);
}

void MyProxyModel::updateThumbnail(const QString& path, const QImage&)
{
    auto* files = qobject_cast<QFileSystemModel*>(sourceModel());
    if (!files)
        return;
    const QModelIndex source = files->index(path, 0);
    if (!source.isValid())
        return;
    const QModelIndex proxy = mapFromSource(source);
    emit dataChanged(proxy, proxy);
}

} // namespace ModelUi
