/*
 * Gives a border the outline of a star. outerPath reads point count and inner radius for the task
 * and builds the path anew at each call, while bandJoin settles how the band turns its corners.
 */
#include "ImagePaint/OImageStarBorder.h"

#include "ImagePaint/PaintParameters.h"
#include "ImagePaint/ShapePaths.h"
#include "Reflection/ClassDefinition.h"

namespace NImage {

using NProcess::MDoubleParameter;

ZAVREK_DEFINE_CLASS(OImageStarBorder, "MImageShapeBorder", ZAVREK_NO_FIELDS,
                    PaintParameters::describeOperation(type, "Star Border");
                    addShapeField(type, "PointCnt", "MIntegerParameter",
                                  &OImageStarBorder::private_getPointCnt,
                                  &OImageStarBorder::private_setPointCnt, "Points");
                    addShapeField(type, "Radius", "MDoubleParameter", &OImageStarBorder::private_getRadius,
                                  &OImageStarBorder::private_setRadius, "Radius");
                    addBorderSizeField(type); addOverlayField(type);)

ZAVREK_DEFINE_MEMBERS(OImageStarBorder_MEMBERS, OImageStarBorder)

bool OImageStarBorder::initialize()
{
    MImageShapeBorder::initialize();
    setPointCnt(NProcess::MIntegerParameter::Create("PointCnt", 20, 3, 100, 1));
    setRadius(MDoubleParameter::Create("Radius", 80.0, 1.0, 100.0, 0.1, false));
    // The width starts at 5 and cannot go below 1, so the band does not vanish.
    setBorderSize(MDoubleParameter::Create("BorderSize", 5.0, 1.0, 100.0, 0.1, false));
    return true;
}

QPainterPath OImageStarBorder::outerPath(const TaskShared& task, const QSizeF& size)
{
    // The values 20 and 80 stand in for missing parameters and match the defaults in initialize,
    // so both places have to change together.
    return makeStarPath(size, PaintParameters::valueOf(getPointCnt(), task, 20),
                        PaintParameters::valueOf(getRadius(), task, 80.0));
}

Qt::PenJoinStyle OImageStarBorder::bandJoin() const
{
    // A miter join runs the edges on until they meet in a point; a round or bevel join would blunt
    // the tips.
    return Qt::MiterJoin;
}

} // namespace NImage
