/*
 * Builds a star-shaped mask from two parameters: each drawing reads them in the task's context and
 * paints one path made for the mask box. The pen and brush stay as the caller set them.
 */
#include "ImagePaint/OImageStarMask.h"

#include "ImagePaint/PaintParameters.h"
#include "ImagePaint/ShapePaths.h"
#include "Reflection/ClassDefinition.h"

namespace NImage {

using NProcess::MDoubleParameter;
using NProcess::MIntegerParameter;

ZAVREK_DEFINE_CLASS(OImageStarMask, "MImageMask", OImageStarMask_FIELDS,
                    PaintParameters::describeOperation(type, "Star Mask");
                    PaintParameters::describeField(type, "PointCnt", "Points");
                    PaintParameters::describeField(type, "Radius", "Radius");
                    MImageMask::defineMaskFields(type);)

bool OImageStarMask::initialize()
{
    MImageMask::initialize();
    setPointCnt(MIntegerParameter::Create("PointCnt", 20, 3, 100, 1));
    setRadius(MDoubleParameter::Create("Radius", 80.0, 1.0, 100.0, 0.1, false));
    return true;
}

bool OImageStarMask::drawMaskShape(const TaskShared& task, QPainter& painter, const QSizeF& box)
{
    // The last arguments here and on the next line repeat the defaults that initialize gives the
    // parameters, so change both places together.
    const int points = PaintParameters::valueOf(getPointCnt(), task, 20);
    const double radius = PaintParameters::valueOf(getRadius(), task, 80.0);
    painter.drawPath(makeStarPath(box, points, radius));
    return true;
}

} // namespace NImage
