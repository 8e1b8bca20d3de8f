// Draws the program's own pictures under the names the program's resources give them: the product's logo
// in the four sizes of the desktop entry, the about box and the splash, the splash picture, the three
// pictures of the style sheet, and the icon a file manager shows for a project file. Writes a file only
// when its content changed, so that the resource bundle is rebuilt only then.

#include "PictureFiles.h"

#include <QGuiApplication>
#include <QImage>
#include <QLinearGradient>
#include <QPainter>
#include <QPainterPath>
#include <QRadialGradient>

#include <cmath>
#include <cstdio>

namespace {

const QColor kAccent(0xa0, 0xcc, 0x2f);
const QColor kAccentEnd(0x80, 0xa7, 0x1a);
const QColor kBackground(0x32, 0x32, 0x32);

// The product's mark: a lens seen from the front on a rounded green tile. Each size is drawn for itself:
// the small ones keep only what stays sharp in a few pixels (the tile, the lens's light rim and its dark
// glass), the larger ones add the iris blades, the glass's depth and the light on the tile.
QImage logo(int size)
{
    QImage image = PictureFiles::blank(size, size);
    QPainter painter(&image);
    painter.setRenderHint(QPainter::Antialiasing);
    const double s = size;
    const bool small = size < 32;
    // The border is whole pixels wide and lies on whole pixels, so that it stays sharp at every size.
    const double border = std::max(1.0, std::round(s / 64.0));
    const double edge = std::floor(s * 0.03) + border / 2.0;
    const QRectF box(edge, edge, s - 2 * edge, s - 2 * edge);
    const double corner = s * 0.22;
    QLinearGradient fill(box.topLeft(), box.bottomLeft());
    fill.setColorAt(0, kAccent.lighter(108));
    fill.setColorAt(1, kAccentEnd.darker(105));
    painter.setPen(QPen(QColor(0x1e, 0x1e, 0x1e), border));
    painter.setBrush(fill);
    painter.drawRoundedRect(box, corner, corner);
    if (!small) {
        // Light from above on the upper half of the tile.
        QPainterPath tile;
        tile.addRoundedRect(box.adjusted(s / 32, s / 32, -s / 32, -s / 32), corner * 0.9, corner * 0.9);
        QLinearGradient shine(box.topLeft(), QPointF(box.left(), box.center().y()));
        shine.setColorAt(0, QColor(255, 255, 255, 70));
        shine.setColorAt(1, QColor(255, 255, 255, 0));
        painter.fillPath(tile, shine);
    }

    const QPointF centre(s / 2.0, s / 2.0);
    const double rim = small ? s * 0.3125 : s * 0.31;
    const double glass = small ? s * 0.18 : s * 0.235;
    if (!small) {
        // The lens casts a soft shadow on the tile.
        QRadialGradient shadow(centre + QPointF(0, s * 0.02), rim * 1.18);
        shadow.setColorAt(0.8, QColor(0, 0, 0, 90));
        shadow.setColorAt(1, QColor(0, 0, 0, 0));
        painter.setPen(Qt::NoPen);
        painter.setBrush(shadow);
        painter.drawEllipse(centre + QPointF(0, s * 0.02), rim * 1.18, rim * 1.18);
    }
    painter.setPen(Qt::NoPen);
    QLinearGradient metal(centre - QPointF(0, rim), centre + QPointF(0, rim));
    metal.setColorAt(0, QColor(0xf8, 0xf8, 0xf8));
    metal.setColorAt(1, QColor(0xc8, 0xc8, 0xc8));
    painter.setBrush(small ? QBrush(QColor(0xf1, 0xf1, 0xf1)) : QBrush(metal));
    painter.drawEllipse(centre, rim, rim);
    QRadialGradient depth(centre - QPointF(glass * 0.3, glass * 0.3), glass * 1.3);
    depth.setColorAt(0, QColor(0x2f, 0x4a, 0x58));
    depth.setColorAt(1, QColor(0x12, 0x16, 0x1a));
    painter.setBrush(small ? QBrush(QColor(0x24, 0x2c, 0x32)) : QBrush(depth));
    painter.drawEllipse(centre, glass, glass);
    if (small)
        return image;

    // Six iris blades around a hexagonal opening, each edge running on from one corner of the opening.
    const double opening = glass * 0.42;
    QPolygonF hexagon;
    for (int i = 0; i < 6; ++i) {
        const double angle = M_PI / 6 + i * M_PI / 3;
        hexagon << centre + QPointF(std::cos(angle), std::sin(angle)) * opening;
    }
    painter.setPen(QPen(QColor(0x6a, 0x7a, 0x82, 200), std::max(1.0, s / 96.0)));
    for (int i = 0; i < 6; ++i) {
        const QPointF from = hexagon[i];
        const QPointF along = hexagon[(i + 1) % 6] - from;
        const double length = std::hypot(along.x(), along.y());
        // Far enough to reach the glass's edge from any corner.
        painter.drawLine(from, from - along / length * glass * 1.1);
    }
    painter.setPen(Qt::NoPen);
    painter.setBrush(QColor(0x08, 0x0a, 0x0c));
    painter.drawPolygon(hexagon);
    // The iris lines stop at the glass's edge: the rim is drawn again over their ends.
    painter.setBrush(Qt::NoBrush);
    painter.setPen(QPen(QBrush(metal), rim - glass));
    painter.drawEllipse(centre, (rim + glass) / 2.0, (rim + glass) / 2.0);
    // A reflection on the glass.
    painter.setPen(Qt::NoPen);
    painter.setBrush(QColor(255, 255, 255, 150));
    painter.drawEllipse(centre + QPointF(-glass * 0.42, -glass * 0.42), glass * 0.16, glass * 0.11);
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
    QImage image = PictureFiles::blank(13, 13);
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
    QImage image = PictureFiles::blank(9, 6);
    QPainter painter(&image);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(Qt::NoPen);
    painter.setBrush(QColor(0xb1, 0xb1, 0xb1));
    painter.drawPolygon(QPolygonF({QPointF(0, 0.5), QPointF(9, 0.5), QPointF(4.5, 5.5)}));
    return image;
}

QImage handle()
{
    QImage image = PictureFiles::blank(10, 10);
    QPainter painter(&image);
    painter.setPen(Qt::NoPen);
    painter.setBrush(QColor(0x1e, 0x1e, 0x1e));
    for (int y = 2; y < 10; y += 3)
        for (int x = 2; x < 10; x += 3)
            painter.drawRect(x, y, 1, 1);
    return image;
}

// A project file as a file manager shows it: a page with a folded corner carrying the product's mark.
QImage project(int size)
{
    QImage image = PictureFiles::blank(size, size);
    QPainter painter(&image);
    painter.setRenderHint(QPainter::Antialiasing);
    const double s = size;
    const double left = std::round(s * 0.14) + 0.5;
    const double right = std::round(s * 0.86) - 0.5;
    const double top = 0.5;
    const double bottom = s - 0.5;
    const double fold = std::round(s * 0.25);
    QPainterPath page;
    page.moveTo(left, top);
    page.lineTo(right - fold, top);
    page.lineTo(right, top + fold);
    page.lineTo(right, bottom);
    page.lineTo(left, bottom);
    page.closeSubpath();
    painter.setPen(QPen(QColor(0x60, 0x60, 0x60), std::max(1.0, s / 64.0)));
    painter.setBrush(QColor(0xf4, 0xf4, 0xf4));
    painter.drawPath(page);
    QPainterPath corner;
    corner.moveTo(right - fold, top);
    corner.lineTo(right - fold, top + fold);
    corner.lineTo(right, top + fold);
    painter.setBrush(QColor(0xc8, 0xc8, 0xc8));
    painter.drawPath(corner);
    const int mark = static_cast<int>(std::round(s * 0.56));
    painter.drawImage(QPointF(std::round((s - mark) / 2.0), std::round(s * 0.38)), logo(mark));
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
        ok = PictureFiles::writeIfChanged(root + QStringLiteral("images/zavrek-tarne-%1x%1.png").arg(size),
                                          logo(size)) &&
             ok;
    ok = PictureFiles::writeIfChanged(root + "images/zavrek-tarne-splash.png", splash()) && ok;
    ok = PictureFiles::writeIfChanged(root + "qss/checkbox.png", checkbox()) && ok;
    ok = PictureFiles::writeIfChanged(root + "qss/down_arrow.png", downArrow()) && ok;
    ok = PictureFiles::writeIfChanged(root + "qss/handle.png", handle()) && ok;
    for (int size : {16, 32, 64, 128})
        ok =
            PictureFiles::writeIfChanged(
                root + QStringLiteral("mimetypes/zavrek-tarne-project-%1x%1.png").arg(size), project(size)) &&
            ok;
    if (!ok)
        std::fprintf(stderr, "tarne-draw-pictures: could not write below %s\n", argv[1]);
    return ok ? 0 : 1;
}
