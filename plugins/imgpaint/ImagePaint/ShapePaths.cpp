/*
 * Builds star and polygon outlines from computed corners, reads outlines from SVG files and passes
 * warnings on to a task. Both generators place their corners around the origin, then closedPath
 * closes the outline and has it fitted to the requested box. File outlines go through
 * stretchToSize instead. Warnings travel apart from the geometry: readShapeFile appends them to a
 * log, and passShapeWarnings copies a log's warnings to a task.
 */
#include "ImagePaint/ShapePaths.h"

#include <QTransform>

#include "Core/MessageLog.h"
#include "ImagePaint/MSvgPath.h"
#include "ImagePaint/OImageShape.h"
#include "Process/MFileParameter.h"
#include "Process/MTask.h"

#include <algorithm>
#include <cmath>

namespace NImage {

namespace {

constexpr double kPi = 3.14159265358979323846;
// A count past the editor's range would only cost time; below three there is no outline.
constexpr int kMaximumPoints = 100000;

int pointsWithin(int count)
{
    return std::clamp(count, 3, kMaximumPoints);
}

QPainterPath closedPath(const QPolygonF& corners, const QSizeF& size)
{
    QPainterPath path;
    path.addPolygon(corners);
    path.closeSubpath();
    OImageShape::fitPathToSize(path, size);
    return path;
}

} // namespace

QPainterPath makeStarPath(const QSizeF& size, int pointCount, double radiusPercent)
{
    const int points = pointsWithin(pointCount);
    const double outer = std::min(size.width(), size.height()) / 2.0;
    const double inner = radiusPercent / 100.0 * outer;
    // Half the angle between tips, since inner and outer corners alternate: 5 points in a 100 x 60
    // box at 40 percent give ten corners 36 degrees apart, at radii 12 and 30.
    const double step = kPi / points;
    QPolygonF corners;
    corners.reserve(2 * points);
    for (int k = 0; k < 2 * points; ++k) {
        const double angle = k * step;
        const double radius = (k % 2 == 0) ? inner : outer;
        corners.append(QPointF(std::cos(angle) * radius, std::sin(angle) * radius));
    }
    return closedPath(corners, size);
}

QPolygonF makeRegularPolygon(int pointCount, double diameter)
{
    const double h = diameter / 2.0;
    const int n = pointsWithin(pointCount);
    if (n == 3)
        return QPolygonF({QPointF(-h, h), QPointF(h, h), QPointF(0, -h)});
    if (n == 4)
        return QPolygonF({QPointF(-h, h), QPointF(h, h), QPointF(h, -h), QPointF(-h, -h)});
    // The start angle decides whether a corner or a flat side faces the axes. With 8 corners the
    // step is 45 degrees and the start 202.5, half a step past the axis, so sides face it.
    // Multiples of 16 also divide by 8 and 4, so the tests must run from the largest divisor down.
    double start = 0.0;
    if (n % 2 == 1)
        start = 3.0 * kPi / 2.0;
    else if (n % 16 == 0)
        start = kPi + kPi / 16.0;
    else if (n % 8 == 0)
        start = kPi + kPi / 8.0;
    else if (n % 4 != 0)
        start = 0.0;
    else
        start = kPi + kPi / 4.0;
    const double step = (kPi / n) * 2.0;
    QPolygonF corners;
    corners.reserve(n);
    for (int k = 0; k < n; ++k) {
        const double angle = start + k * step;
        corners.append(QPointF(std::cos(angle) * h, std::sin(angle) * h));
    }
    return corners;
}

QPainterPath makePolygonPath(const QSizeF& size, int pointCount)
{
    return closedPath(makeRegularPolygon(pointCount, std::min(size.width(), size.height())), size);
}

QPainterPath stretchToSize(const QPainterPath& path, const QSizeF& size)
{
    const QRectF bounds = path.boundingRect();
    // Written as negated comparisons so that NaN is rejected along with zero and negative extents,
    // before the divisions below.
    if (!(size.width() > 0.0) || !(size.height() > 0.0) || !(bounds.width() > 0.0) ||
        !(bounds.height() > 0.0))
        return QPainterPath();
    QTransform transform;
    // QTransform applies the last call to the points first: the path moves to the origin, then
    // scales. Swapped, the offset would escape the scaling.
    transform.scale(size.width() / bounds.width(), size.height() / bounds.height());
    transform.translate(-bounds.x(), -bounds.y());
    return transform.map(path);
}

QPainterPath readShapeFile(const std::shared_ptr<NProcess::MFileParameter>& file,
                           const std::shared_ptr<NProcess::MOperationContext>& context, const QSizeF& size,
                           NCore::MessageLog* log)
{
    const std::string path = file ? file->getAbsoluteValue(context) : std::string();
    if (path.empty())
        return QPainterPath();
    MSvgPath reader;
    const QPainterPath shape = reader.readPathFile(QString::fromStdString(path), 0);
    // Logged before stretching, so the messages survive even when the outline comes back empty.
    if (log)
        log->append(reader.messages());
    return stretchToSize(shape, size);
}

void passShapeWarnings(const std::shared_ptr<NProcess::MTask>& task, const NCore::MessageLog& log)
{
    if (!task || log.empty())
        return;
    // Starts from the task's present warnings and grows with each addition, which catches repeats
    // across calls and within one log.
    std::vector<std::string> known = task->getWarningsValue();
    for (const std::string& text : log.texts(NCore::MessageLog::Severity::Warning))
        if (std::find(known.begin(), known.end(), text) == known.end()) {
            task->addWarning(text);
            known.push_back(text);
        }
}

} // namespace NImage
