#include "Tarne/TarneStyle.h"

#include <QApplication>
#include <QFile>
#include <QPalette>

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
    return true;
}
