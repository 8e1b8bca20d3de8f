#pragma once

// What the build programs that draw the program's pictures share: a transparent picture to draw on, and
// files written only when their content changed, so that what is packed from them is packed again only
// then.

#include <QBuffer>
#include <QByteArray>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QImage>
#include <QString>

class PictureFiles
{
public:
    static QImage blank(int width, int height)
    {
        QImage image(width, height, QImage::Format_ARGB32_Premultiplied);
        image.fill(Qt::transparent);
        return image;
    }

    // The picture as PNG bytes; empty when it cannot be encoded.
    static QByteArray png(const QImage& image)
    {
        QByteArray data;
        QBuffer buffer(&data);
        buffer.open(QIODevice::WriteOnly);
        return image.save(&buffer, "PNG") ? data : QByteArray();
    }

    static bool writeIfChanged(const QString& path, const QByteArray& data)
    {
        QFile existing(path);
        if (existing.open(QIODevice::ReadOnly) && existing.readAll() == data)
            return true;
        existing.close();
        QDir().mkpath(QFileInfo(path).absolutePath());
        QFile out(path);
        return out.open(QIODevice::WriteOnly) && out.write(data) == data.size() && out.flush();
    }

    static bool writeIfChanged(const QString& path, const QImage& image)
    {
        const QByteArray data = png(image);
        return !data.isEmpty() && writeIfChanged(path, data);
    }
};
