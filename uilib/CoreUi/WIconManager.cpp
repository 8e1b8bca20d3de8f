#include "CoreUi/WIconManager.h"

#include "Controls/IconBundle.h"
#include "Reflection/MString.h"

#include <QFile>

#include <vector>

namespace CoreUi {

WIconManager::Shared& WIconManager::Singleton()
{
    static Shared manager = Create();
    return manager;
}

QString WIconManager::resourcePath(const std::string& entry)
{
    std::string path = entry;
    const auto start = path.find_first_not_of(':');
    path.erase(0, start == std::string::npos ? path.size() : start);
    if (path.empty() || path.front() != '/')
        path.insert(path.begin(), '/');
    return QString::fromStdString(":" + path);
}

QIcon WIconManager::createIcon(const std::string& value) const
{
    std::vector<std::string> entries;
    NReflection::MString::split(value, ",", entries, true);
    const auto make = [&entries] {
        QIcon icon;
        for (const auto& entry : entries)
            if (!entry.empty())
                IconBundle::addPicture(icon, resourcePath(entry));
        return icon;
    };
    // Kept only once every picture it names is there: one missing may come with a package defined later.
    const auto allThere = [&entries] {
        for (const auto& entry : entries) {
            const QString path = resourcePath(entry);
            if (!entry.empty() && !QFile::exists(path) && !QFile::exists(IconBundle::vectorName(path)))
                return false;
        }
        return true;
    };
    // Every entry is a path of the program's resources; the key cannot be taken for one resource's own.
    return IconBundle::cached(QStringLiteral("entries:") + QString::fromStdString(value), make, allThere);
}

} // namespace CoreUi
