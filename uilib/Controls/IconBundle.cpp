#include "Controls/IconBundle.h"

#include <QCoreApplication>
#include <QFile>
#include <QHash>
#include <QPointer>
#include <QThread>

void IconBundle::addPicture(QIcon& icon, const QString& resource, QIcon::Mode mode, QIcon::State state)
{
    const QString vector = vectorName(resource);
    if (QFile::exists(vector)) {
        icon.addFile(vector, QSize(), mode, state);
        return;
    }
    // Qt adds the double size by its "@2x" name only when the screen asks for it; a painted picture's
    // sizes are all added, so that each size shows its own pixels on any screen.
    icon.addFile(resource, QSize(), mode, state);
    for (int size : DrawnSizes) {
        const QString sized = sizedName(resource, size);
        if (QFile::exists(sized))
            icon.addFile(sized, QSize(size, size), mode, state);
    }
}

namespace {

// Reading a vector picture parses it: made again for every action, row and button of a new window, the
// same few pictures took a tenth of the time that window took to open. The cache goes with the
// application, before the pixmaps its icons drew could outlive it.
class IconCache : public QObject
{
public:
    using QObject::QObject;
    QHash<QString, QIcon> icons;
};

IconCache* iconCache()
{
    QCoreApplication* application = QCoreApplication::instance();
    if (!application || QThread::currentThread() != application->thread())
        return nullptr;
    static QPointer<IconCache> cache;
    if (!cache)
        cache = new IconCache(application);
    return cache.data();
}

} // namespace

QIcon IconBundle::cached(const QString& key, const std::function<QIcon()>& make,
                         const std::function<bool()>& mayKeep)
{
    IconCache* cache = iconCache();
    if (!cache)
        return make();
    auto found = cache->icons.constFind(key);
    if (found != cache->icons.constEnd())
        return *found;
    const QIcon made = make();
    // A picture not there yet may come with a package defined later.
    if (!made.isNull() && (!mayKeep || mayKeep()))
        cache->icons.insert(key, made);
    return made;
}

QIcon IconBundle::icon(const QString& resource)
{
    const auto make = [&resource] {
        QIcon result;
        addPicture(result, resource);
        return result;
    };
    return resource.startsWith(QLatin1String(":/")) ? cached(resource, make) : make();
}
