#include "ImagePaint/ShapePaths.h"

#include <QPolygonF>
#include <QRectF>
#include <QTransform>

#include <cmath>

namespace NImage {

namespace {

constexpr double kShapePi = 3.14159265358979323846;

QPainterPath closedPath(const QPolygonF& corners)
{
    QPainterPath path;
    path.addPolygon(corners);
    path.closeSubpath();
    return path;
}

bool hasExtent(const QSizeF& size)
{
    return size.width() > 0.0 && size.height() > 0.0 && std::isfinite(size.width()) &&
           std::isfinite(size.height());
}

} // namespace

QPainterPath ShapePaths::stretchToSize(const QPainterPath& path, const QSizeF& size)
{
    const QRectF bounds = path.boundingRect();
    if (!hasExtent(size) || !(bounds.width() > 0.0) || !(bounds.height() > 0.0))
        return QPainterPath();
    QTransform transform;
    transform.scale(size.width() / bounds.width(), size.height() / bounds.height());
    transform.translate(-bounds.x(), -bounds.y());
    return transform.map(path);
}

QPainterPath ShapePaths::makePolygonPath(const QSizeF& size, int pointCount)
{
    if (pointCount < 3 || !hasExtent(size))
        return QPainterPath();
    QPolygonF corners;
    if (pointCount == 3) {
        corners << QPointF(0.5, 0.0) << QPointF(1.0, 1.0) << QPointF(0.0, 1.0);
    } else if (pointCount == 4) {
        corners << QPointF(0.0, 0.0) << QPointF(1.0, 0.0) << QPointF(1.0, 1.0) << QPointF(0.0, 1.0);
    } else {
        // A corner at the top; an even count turns by half a step so that the top edge lies flat.
        const double step = 2.0 * kShapePi / pointCount;
        const double first = -kShapePi / 2.0 + (pointCount % 2 == 0 ? step / 2.0 : 0.0);
        for (int i = 0; i < pointCount; ++i)
            corners << QPointF(std::cos(first + i * step), std::sin(first + i * step));
    }
    return stretchToSize(closedPath(corners), size);
}

QPainterPath ShapePaths::makeStarPath(const QSizeF& size, int pointCount, double radiusPercent)
{
    if (pointCount < 2 || !hasExtent(size))
        return QPainterPath();
    const double outer = 1.0;
    const double inner = outer * radiusPercent / 100.0;
    QPolygonF corners;
    const int count = 2 * pointCount;
    for (int i = 0; i < count; ++i) {
        const double angle = i * kShapePi / pointCount;
        const double radius = (i % 2 == 0) ? inner : outer;
        corners << QPointF(radius * std::cos(angle), radius * std::sin(angle));
    }
    return stretchToSize(closedPath(corners), size);
}

} // namespace NImage
