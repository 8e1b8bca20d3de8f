/*
 * Supplies the outer outline of a polygon-shaped border. initialize sets the corner count and the
 * border size, and outerPath turns the count and the given size into a path through
 * makePolygonPath; this class overrides no other step of the border.
 */
#include "ImagePaint/OImagePolygonBorder.h"

#include "ImagePaint/PaintParameters.h"
#include "ImagePaint/ShapePaths.h"
#include "Reflection/AttributeKeys.h"
#include "Reflection/ClassDefinition.h"
#include "Reflection/MBoolean.h"

namespace NImage {

using namespace NReflection;

// The polygon declares no "Overlay" of its own, yet shows the one it inherits.
ZAVREK_DEFINE_CLASS(OImagePolygonBorder, "MImageShapeBorder", ZAVREK_NO_FIELDS,
                    PaintParameters::describeOperation(type, "Polygon Border");
                    addShapeField(type, "PointCnt", "MIntegerParameter",
                                  &OImagePolygonBorder::private_getPointCnt,
                                  &OImagePolygonBorder::private_setPointCnt, "Points");
                    addBorderSizeField(type);
                    type->setFieldProperty("Overlay", Attribute::UIHidden, MBoolean::Create(false));)

ZAVREK_DEFINE_MEMBERS(OImagePolygonBorder_MEMBERS, OImagePolygonBorder)

bool OImagePolygonBorder::initialize()
{
    MImageShapeBorder::initialize();
    // The count stops at 24 here, while the polygon shape and the polygon mask go up to 100.
    setPointCnt(NProcess::MIntegerParameter::Create("PointCnt", 5, 3, 24, 1));
    // The thickness starts at 5 and cannot go below 1, so the parameter never describes a border
    // of no width.
    setBorderSize(NProcess::MDoubleParameter::Create("BorderSize", 5.0, 1.0, 100.0, 0.1, false));
    return true;
}

QPainterPath OImagePolygonBorder::outerPath(const TaskShared& task, const QSizeF& size)
{
    return makePolygonPath(size, PaintParameters::valueOf(getPointCnt(), task, 5));
}

} // namespace NImage
