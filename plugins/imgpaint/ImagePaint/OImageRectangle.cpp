/*
 * Paints a rectangle, optionally rotated and with rounded corners, inside the given box.
 * paintShape shrinks the box by the pen so the outline stays within it, turns the painter around
 * the box's centre, then draws with square or rounded corners depending on Roundness.
 */
#include "ImagePaint/OImageRectangle.h"

#include "ImagePaint/ObjectFields.h"
#include "Reflection/ClassDefinition.h"

#include <algorithm>
#include <cmath>

namespace NImage {

using namespace NReflection;

ZAVREK_DEFINE_CLASS(OImageRectangle, "OImageShape", ZAVREK_NO_FIELDS,
                    ObjectFields::describe(type, "Rectangle", "icons/image/layer-shape-rect.png");
                    const auto group = ObjectFields::groupOf(type, "ShapeGroup",
                                                             &OImageShape::private_getShapeGroup,
                                                             &OImageShape::private_setShapeGroup,
                                                             std::string());
                    (void)ObjectFields::addField(type, "Roundness", "MDoubleParameter", &private_getRoundness,
                                                 &private_setRoundness, "Roundness", group);)

ZAVREK_DEFINE_MEMBERS(OImageRectangle_MEMBERS, OImageRectangle)

bool OImageRectangle::initialize()
{
    OImageShape::initialize();
    setRoundness(MDoubleParameter::Create("Roundness", 0.0, 0.0, 100.0, 0.1, false));
    return true;
}

bool OImageRectangle::paintShape(const TaskShared& task, QPainter& painter, const QSizeF& size, double angle)
{
    // A pen of style NoPen still reports a width, so it has to be counted as 0 explicitly.
    const int pen = painter.pen().style() == Qt::NoPen ? 0 : painter.pen().width();
    const double w = size.width();
    const double h = size.height();
    // Half the pen falls outside the rectangle on each side, hence the full pen width comes off. A
    // 100 by 60 box with a pen of 4 gives 96 by 56 at (2, 2), whose outline reaches exactly to the
    // box.
    const int width = static_cast<int>(std::trunc(w - pen));
    const int height = static_cast<int>(std::trunc(h - pen));
    // A box no wider or higher than the pen leaves nothing inside to draw.
    if (width <= 0 || height <= 0)
        return true;
    if (!isZero(angle)) {
        // Qt applies the last call to the points first: the centre moves to the origin, the turn
        // happens, and the centre moves back. The transform is still on the painter at return, so
        // the caller must restore it if it draws more.
        painter.translate(w / 2, h / 2);
        painter.rotate(angle);
        painter.translate(-w / 2, -h / 2);
    }
    const double roundness = getRoundness() ? getRoundness()->getValue(getOperationContext(task)) : 0.0;
    if (isZero(roundness)) {
        const QRect rect(pen / 2, pen / 2, width, height);
        painter.drawRects(&rect, 1);
        return true;
    }
    const double xRound = std::trunc(roundness);
    // For a 200 by 100 box, roundness 30.7 gives 30 across and 61 down. Roundness 80 would give
    // 160 down, which the clamp below cuts to 100.
    const double yRound = h > 0.0 ? std::trunc(w / h * roundness) : 0.0;
    painter.drawRoundedRect(QRectF(pen / 2, pen / 2, width, height), std::clamp(xRound, 0.0, 100.0),
                            std::clamp(yRound, 0.0, 100.0), Qt::RelativeSize);
    return true;
}

} // namespace NImage
