#pragma once

#include <QPainterPath>
#include <QPolygonF>
#include <QSizeF>

#include <memory>

namespace NCore {
class MessageLog;
} // namespace NCore

namespace NProcess {
class MFileParameter;
class MOperationContext;
class MTask;
} // namespace NProcess

namespace NImage {

// The outlines of the star and the polygon, shared by the shapes and by the masks and borders drawn with
// them. Each fills the box (0, 0) to size exactly, stretched independently along x and y; an empty size
// leaves the outline unstretched.

// Corners alternate between the inner radius (radiusPercent of the outer one), the first on the positive x
// axis, and the outer tips.
QPainterPath makeStarPath(const QSizeF& size, int pointCount, double radiusPercent);
QPainterPath makePolygonPath(const QSizeF& size, int pointCount);
// The corners of a polygon centred on the origin, inside a square of side diameter.
QPolygonF makeRegularPolygon(int pointCount, double diameter);
// The path moved and scaled so that its bounding box is exactly the size at the origin; empty when either the
// path or the size has no extent in one direction.
QPainterPath stretchToSize(const QPainterPath& path, const QSizeF& size);

// The paths of every path element of the SVG file the parameter names in the context, stretched to the
// size; empty without a parameter, a file name or a readable file. The reader's warnings go to log.
QPainterPath readShapeFile(const std::shared_ptr<NProcess::MFileParameter>& file,
                           const std::shared_ptr<NProcess::MOperationContext>& context, const QSizeF& size,
                           NCore::MessageLog* log);
// Hands the warnings of shape files, drawings and pictures read for a task on to it, each text once: a
// drawing may read its file more than once while the task runs.
void passShapeWarnings(const std::shared_ptr<NProcess::MTask>& task, const NCore::MessageLog& log);

} // namespace NImage
