#include "Tarne/TarneStyle.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QIcon>
#include <QPalette>
#include <QStandardPaths>

bool TarneStyle::apply(QApplication& application)
{
    QFile file(QStringLiteral(":/qss/application.qss"));
    if (!file.open(QIODevice::ReadOnly))
        return false;
    QPalette palette = QApplication::palette();
    palette.setColor(QPalette::Link, linkColour());
    palette.setColor(QPalette::LinkVisited, visitedLinkColour());
    QApplication::setPalette(palette);
    application.setStyleSheet(QString::fromLatin1(file.readAll()));
    // Qt's own dialogs (message boxes, the file dialog) draw their pictures from the icon theme, drawn for
    // a dark look, that the program's own icons come from as well; without it they fall back to Qt's
    // built-in pictures. The themes are looked for where the system keeps its data, also on a platform
    // that names no such folder.
    QStringList searchPaths = QIcon::themeSearchPaths();
    for (const QString& data : QStandardPaths::standardLocations(QStandardPaths::GenericDataLocation)) {
        const QString icons = QDir(data).filePath(QStringLiteral("icons"));
        if (!searchPaths.contains(icons) && QFileInfo(icons).isDir())
            searchPaths.append(icons);
    }
    QIcon::setThemeSearchPaths(searchPaths);
    QIcon::setThemeName(QString::fromLatin1(IconTheme));
    return true;
}
