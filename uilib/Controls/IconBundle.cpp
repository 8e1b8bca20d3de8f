#include "Controls/IconBundle.h"

#include <QFile>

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

QIcon IconBundle::icon(const QString& resource)
{
    QIcon result;
    addPicture(result, resource);
    return result;
}
