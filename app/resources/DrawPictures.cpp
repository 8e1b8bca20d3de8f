// Draws the program's placeholder pictures under the names the program's resources give them: the
// product's logo in four sizes, the splash picture, the three pictures of the style sheet and the
// information icon of the Help menu, and the default icons of commands and media files that the core's
// types name. The shipped pictures are assets of their own; these stand in for them
// so that every name resolves. Writes a file only when its content changed, so that the resource bundle is
// rebuilt only then.

#include <QBuffer>
#include <QDir>
#include <QFile>
#include <QGuiApplication>
#include <QImage>
#include <QLinearGradient>
#include <QPainter>
#include <QPainterPath>
#include <QRadialGradient>

#include <cstdio>

namespace {

const QColor kAccent(0xa0, 0xcc, 0x2f);
const QColor kAccentEnd(0x80, 0xa7, 0x1a);
const QColor kBackground(0x32, 0x32, 0x32);

bool writeIfChanged(const QString& path, const QImage& image)
{
    QByteArray data;
    QBuffer buffer(&data);
    buffer.open(QIODevice::WriteOnly);
    if (!image.save(&buffer, "PNG"))
        return false;
    QFile existing(path);
    if (existing.open(QIODevice::ReadOnly) && existing.readAll() == data)
        return true;
    existing.close();
    QDir().mkpath(QFileInfo(path).absolutePath());
    QFile out(path);
    return out.open(QIODevice::WriteOnly) && out.write(data) == data.size();
}

QImage blank(int width, int height)
{
    QImage image(width, height, QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::transparent);
    return image;
}

// A rounded green tile with a light aperture-like ring: the product's mark.
QImage logo(int size)
{
    QImage image = blank(size, size);
    QPainter painter(&image);
    painter.setRenderHint(QPainter::Antialiasing);
    const QRectF box(size * 0.04, size * 0.04, size * 0.92, size * 0.92);
    QLinearGradient fill(box.topLeft(), box.bottomLeft());
    fill.setColorAt(0, kAccent);
    fill.setColorAt(1, kAccentEnd);
    painter.setPen(QPen(QColor(0x1e, 0x1e, 0x1e), qMax(1.0, size / 32.0)));
    painter.setBrush(fill);
    painter.drawRoundedRect(box, size * 0.2, size * 0.2);
    const QPointF centre(size / 2.0, size / 2.0);
    painter.setPen(QPen(QColor(0xf1, 0xf1, 0xf1), qMax(1.5, size / 10.0)));
    painter.setBrush(Qt::NoBrush);
    painter.drawEllipse(centre, size * 0.26, size * 0.26);
    painter.setPen(Qt::NoPen);
    painter.setBrush(QColor(0x32, 0x32, 0x32));
    painter.drawEllipse(centre, size * 0.1, size * 0.1);
    return image;
}

QImage splash()
{
    const int width = 520;
    const int height = 320;
    QImage image(width, height, QImage::Format_ARGB32_Premultiplied);
    QPainter painter(&image);
    painter.setRenderHint(QPainter::Antialiasing);
    QLinearGradient sky(0, 0, 0, height);
    sky.setColorAt(0, QColor(0x3d, 0x3d, 0x3d));
    sky.setColorAt(1, QColor(0x24, 0x24, 0x24));
    painter.fillRect(image.rect(), sky);
    QRadialGradient glow(QPointF(width * 0.78, height * 0.25), width * 0.45);
    glow.setColorAt(0, QColor(0xa0, 0xcc, 0x2f, 90));
    glow.setColorAt(1, QColor(0xa0, 0xcc, 0x2f, 0));
    painter.fillRect(image.rect(), glow);
    painter.drawImage(QPointF(32, 36), logo(96));
    QFont title(QStringLiteral("DejaVu Sans"));
    title.setPixelSize(44);
    title.setWeight(QFont::Bold);
    painter.setFont(title);
    painter.setPen(QColor(0xf1, 0xf1, 0xf1));
    painter.drawText(QRectF(146, 40, width - 160, 56), Qt::AlignLeft | Qt::AlignVCenter,
                     QStringLiteral("ZAVREK"));
    painter.setPen(kAccent);
    painter.drawText(QRectF(146, 88, width - 160, 56), Qt::AlignLeft | Qt::AlignVCenter,
                     QStringLiteral("TARNE"));
    QFont line(QStringLiteral("DejaVu Sans"));
    line.setPixelSize(14);
    line.setWeight(QFont::Normal);
    painter.setFont(line);
    painter.setPen(QColor(0xb1, 0xb1, 0xb1));
    painter.drawText(QRectF(32, 146, width - 64, 24), Qt::AlignLeft | Qt::AlignVCenter,
                     QStringLiteral("Photo editing with non-destructive effects"));
    painter.setPen(QPen(kAccentEnd, 2));
    painter.drawLine(QPointF(32, 176), QPointF(width - 32, 176));
    return image;
}

QImage checkbox()
{
    QImage image = blank(13, 13);
    QPainter painter(&image);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(QPen(QColor(0x01, 0x01, 0x01), 2.2, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
    QPainterPath tick;
    tick.moveTo(2.5, 6.5);
    tick.lineTo(5.5, 9.5);
    tick.lineTo(10.5, 3.0);
    painter.drawPath(tick);
    return image;
}

QImage downArrow()
{
    QImage image = blank(9, 6);
    QPainter painter(&image);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(Qt::NoPen);
    painter.setBrush(QColor(0xb1, 0xb1, 0xb1));
    painter.drawPolygon(QPolygonF({QPointF(0, 0.5), QPointF(9, 0.5), QPointF(4.5, 5.5)}));
    return image;
}

QImage handle()
{
    QImage image = blank(10, 10);
    QPainter painter(&image);
    painter.setPen(Qt::NoPen);
    painter.setBrush(QColor(0x1e, 0x1e, 0x1e));
    for (int y = 2; y < 10; y += 3)
        for (int x = 2; x < 10; x += 3)
            painter.drawRect(x, y, 1, 1);
    return image;
}

QImage information()
{
    QImage image = blank(16, 16);
    QPainter painter(&image);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(Qt::NoPen);
    painter.setBrush(QColor(0x3d, 0x7e, 0xc8));
    painter.drawEllipse(QRectF(0.5, 0.5, 15, 15));
    painter.setBrush(Qt::white);
    painter.drawEllipse(QRectF(6.8, 3, 2.4, 2.4));
    painter.drawRoundedRect(QRectF(6.9, 6.5, 2.2, 6.5), 1, 1);
    return image;
}

// The default icon of a command: a play mark in a rounded square.
QImage command()
{
    QImage image = blank(16, 16);
    QPainter painter(&image);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(QColor(0x1e, 0x1e, 0x1e));
    painter.setBrush(QColor(0x5a, 0x5a, 0x5a));
    painter.drawRoundedRect(QRectF(1.5, 1.5, 13, 13), 3, 3);
    painter.setPen(Qt::NoPen);
    painter.setBrush(QColor(0xa0, 0xcc, 0x2f));
    const QPointF mark[] = {{6, 4.5}, {11.5, 8}, {6, 11.5}};
    painter.drawPolygon(mark, 3);
    return image;
}

// The default icon of a media file: a page with a folded corner and a small picture on it.
QImage mediaFile()
{
    QImage image = blank(16, 16);
    QPainter painter(&image);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(QColor(0x60, 0x60, 0x60));
    painter.setBrush(QColor(0xf1, 0xf1, 0xf1));
    const QPointF page[] = {{3.5, 1.5}, {9.5, 1.5}, {12.5, 4.5}, {12.5, 14.5}, {3.5, 14.5}};
    painter.drawPolygon(page, 5);
    painter.setPen(Qt::NoPen);
    painter.setBrush(QColor(0x3d, 0x7e, 0xc8));
    painter.drawRect(QRectF(5, 8, 6, 4));
    painter.setBrush(QColor(0xa0, 0xcc, 0x2f));
    const QPointF hill[] = {{5, 12}, {7.5, 9}, {11, 12}};
    painter.drawPolygon(hill, 3);
    return image;
}

} // namespace

int main(int argc, char** argv)
{
    QGuiApplication application(argc, argv);
    if (argc != 2) {
        std::fprintf(stderr, "usage: tarne-draw-pictures <output folder>\n");
        return 2;
    }
    const QString root = QString::fromLocal8Bit(argv[1]) + "/";
    bool ok = true;
    for (int size : {16, 32, 64, 128})
        ok = writeIfChanged(root + QStringLiteral("images/zavrek-tarne-%1x%1.png").arg(size), logo(size)) &&
             ok;
    ok = writeIfChanged(root + "images/zavrek-tarne-splash.png", splash()) && ok;
    ok = writeIfChanged(root + "qss/checkbox.png", checkbox()) && ok;
    ok = writeIfChanged(root + "qss/down_arrow.png", downArrow()) && ok;
    ok = writeIfChanged(root + "qss/handle.png", handle()) && ok;
    ok = writeIfChanged(root + "icons/icons/information.png", information()) && ok;
    ok = writeIfChanged(root + "icons/command.png", command()) && ok;
    ok = writeIfChanged(root + "icons/media-file.png", mediaFile()) && ok;
    if (!ok)
        std::fprintf(stderr, "tarne-draw-pictures: could not write below %s\n", argv[1]);
    return ok ? 0 : 1;
}
