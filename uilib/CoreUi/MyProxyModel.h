#pragma once

#include <QIdentityProxyModel>
#include <QImage>
#include <QPointer>

namespace ModelUi {

class WThumbnailCache;

// The file list model of the file dialog: the file system model's own data, but the icon of a file is its
// thumbnail once the cache has made it. A file without one is requested from the cache.
class MyProxyModel : public QIdentityProxyModel
{
    Q_OBJECT

public:
    // Uses the process's cache when none is given.
    explicit MyProxyModel(QObject* parent = nullptr, WThumbnailCache* cache = nullptr);

    QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;

public slots:
    void updateThumbnail(const QString& path, const QImage& theIcon);

private:
    WThumbnailCache* cache() const;

    QPointer<WThumbnailCache> m_cache;
};

} // namespace ModelUi
