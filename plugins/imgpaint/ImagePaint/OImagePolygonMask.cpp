/*
 * Draws a polygon as the shape of a mask, reading the corner count for the task and filling the
 * box through makePolygonPath.
 */
#include "ImagePaint/OImagePolygonMask.h"

#include "ImagePaint/PaintParameters.h"
#include "ImagePaint/ShapePaths.h"
#include "Reflection/ClassDefinition.h"

namespace NImage {

using NProcess::MIntegerParameter;

// PointCnt is declared by the FIELDS macro, so describeField just gives the existing field its
// label.
ZAVREK_DEFINE_CLASS(OImagePolygonMask, "MImageMask", OImagePolygonMask_FIELDS,
                    PaintParameters::describeOperation(type, "Polygon Mask");
                    PaintParameters::describeField(type, "PointCnt", "Points");
                    MImageMask::defineMaskFields(type);)

bool OImagePolygonMask::initialize()
{
    MImageMask::initialize();
    setPointCnt(MIntegerParameter::Create("PointCnt", 5, 3, 100, 1));
    return true;
}

// Pen and brush are left as the caller set them.
bool OImagePolygonMask::drawMaskShape(const TaskShared& task, QPainter& painter, const QSizeF& box)
{
    const int points = PaintParameters::valueOf(getPointCnt(), task, 5);
    painter.drawPath(makePolygonPath(box, points));
    return true;
}

} // namespace NImage
