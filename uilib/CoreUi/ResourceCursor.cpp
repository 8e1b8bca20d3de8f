#include "CoreUi/ResourceCursor.h"

#include "Controls/IconBundle.h"
#include "Core/FloatingPoint.h"

#include <QFile>
#include <QGuiApplication>
#include <QImage>
#include <QPainter>
#include <QPixmap>
#include <QSvgRenderer>

#include <array>
#include <cmath>
#include <limits>

namespace CoreUi {

namespace {

// The size arrows by the direction they point in (degrees, counter-clockwise from the right, modulo 180).
struct SizeArrow
{
    const char* resource;
    int direction;
};

constexpr std::array<SizeArrow, 4> kSizeArrows = {{{":/icons/cursors/arrow-resize.png", 0},
                                                   {":/icons/cursors/arrow-resize-045.png", 45},
                                                   {":/icons/cursors/arrow-resize-090.png", 90},
                                                   {":/icons/cursors/arrow-resize-135.png", 135}}};

constexpr std::array<Qt::CursorShape, 4> kSizeShapes = {Qt::SizeHorCursor, Qt::SizeBDiagCursor,
                                                        Qt::SizeVerCursor, Qt::SizeFDiagCursor};

// The rim's colour, breeze-dark's window background, and its width in logical pixels.
const QColor kRimColour(0x23, 0x26, 0x29);
constexpr int kRimWidth = 1;

// The picture of a resource at its design size times the device pixel ratio, from its vector form when
// the bundle has one.
QImage pictureOf(const QString& resource, qreal ratio)
{
    const QString vector = IconBundle::vectorName(resource);
    if (QFile::exists(vector)) {
        QSvgRenderer renderer(vector);
        const QSize size = renderer.defaultSize() * ratio;
        QImage image(size, QImage::Format_ARGB32_Premultiplied);
        image.fill(Qt::transparent);
        QPainter painter(&image);
        renderer.render(&painter);
        return image;
    }
    const QImage plain(resource);
    return plain.isNull()
               ? plain
               : plain.scaled(plain.size() * ratio, Qt::IgnoreAspectRatio, Qt::SmoothTransformation)
                     .convertToFormat(QImage::Format_ARGB32_Premultiplied);
}

// The picture on a transparent square with room for the rim around it, the rim drawn below the picture.
QImage withRim(const QImage& picture, qreal ratio)
{
    const int margin = static_cast<int>(std::ceil(kRimWidth * ratio));
    QImage shadow = picture;
    {
        QPainter tint(&shadow);
        tint.setCompositionMode(QPainter::CompositionMode_SourceIn);
        tint.fillRect(shadow.rect(), kRimColour);
    }
    QImage image(picture.size() + QSize(2 * margin, 2 * margin), QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::transparent);
    QPainter painter(&image);
    for (int dy = -margin; dy <= margin; ++dy)
        for (int dx = -margin; dx <= margin; ++dx)
            painter.drawImage(margin + dx, margin + dy, shadow);
    painter.drawImage(margin, margin, picture);
    return image;
}

QCursor cursorOf(QImage image, qreal ratio, const QPointF& hotSpot)
{
    image.setDevicePixelRatio(ratio);
    return QCursor(QPixmap::fromImage(image), static_cast<int>(std::lround(hotSpot.x())),
                   static_cast<int>(std::lround(hotSpot.y())));
}

qreal screenRatio()
{
    return qGuiApp ? qGuiApp->devicePixelRatio() : 1.0;
}

} // namespace

std::optional<Qt::CursorShape> ResourceCursor::standardShape(const QString& resource, double degrees)
{
    if (resource == QLatin1String(":/icons/cursors/arrow-move.png"))
        return Qt::SizeAllCursor;
    if (resource == QLatin1String(":/icons/cursors/hand-white.png"))
        return Qt::ClosedHandCursor;
    for (const SizeArrow& arrow : kSizeArrows) {
        if (resource != QLatin1String(arrow.resource))
            continue;
        // Turning clockwise on the screen lowers the direction; an arrow points both ways, so the
        // direction counts modulo 180, and the four shapes lie 45 degrees apart.
        const double turned = std::fmod(std::fmod(arrow.direction - degrees, 180.0) + 180.0, 180.0);
        const auto nearest = static_cast<std::size_t>(std::lround(turned / 45.0)) % kSizeShapes.size();
        return kSizeShapes[nearest];
    }
    return std::nullopt;
}

QCursor ResourceCursor::make(const QString& resource, double degrees, Qt::CursorShape fallback)
{
    if (const auto shape = standardShape(resource, degrees))
        return QCursor(*shape);
    const qreal ratio = screenRatio();
    QImage picture = pictureOf(resource, ratio);
    if (picture.isNull())
        return QCursor(fallback);
    if (!NCore::FloatingPoint::DoubleAlmostEqual(degrees, 0.0, AngleTolerance, AngleTolerance))
        picture = picture.transformed(QTransform().rotate(degrees), Qt::SmoothTransformation);
    const QImage image = withRim(picture, ratio);
    return cursorOf(image, ratio, QPointF(image.width(), image.height()) / (2.0 * ratio));
}

QCursor ResourceCursor::eyeDropper()
{
    const qreal ratio = screenRatio();
    const QImage picture = pictureOf(QString::fromLatin1(EyeDropperResource), ratio);
    if (picture.isNull())
        return QCursor(Qt::CrossCursor);
    // The tip is the picture's point farthest down and to the left, where the dropper points.
    QPoint tip(0, picture.height() - 1);
    int best = std::numeric_limits<int>::min();
    for (int y = 0; y < picture.height(); ++y)
        for (int x = 0; x < picture.width(); ++x)
            if (qAlpha(picture.pixel(x, y)) >= 128 && y - x > best) {
                best = y - x;
                tip = QPoint(x, y);
            }
    const int margin = static_cast<int>(std::ceil(kRimWidth * ratio));
    return cursorOf(withRim(picture, ratio), ratio, QPointF(tip + QPoint(margin, margin)) / ratio);
}

} // namespace CoreUi
