/*
 * Supplies a star outline to the generic drawing of OImageShape. initialize creates the point
 * count and inner radius, and buildPath reads them in the task's context at each drawing, so the
 * path is never stored.
 */
#include "ImagePaint/OImageStar.h"

#include "ImagePaint/ObjectFields.h"
#include "ImagePaint/ShapePaths.h"
#include "Reflection/ClassDefinition.h"

namespace NImage {

using namespace NReflection;
using NProcess::MIntegerParameter;

ZAVREK_DEFINE_CLASS(OImageStar, "OImageShape", ZAVREK_NO_FIELDS, MIntegerParameter::Class();
                    ObjectFields::describe(type, "Star", "icons/image/layer-shape-star.png");
                    const auto group = ObjectFields::groupOf(type, "ShapeGroup",
                                                             &OImageShape::private_getShapeGroup,
                                                             &OImageShape::private_setShapeGroup,
                                                             std::string());
                    (void)ObjectFields::addField(type, "PointCnt", "MIntegerParameter", &private_getPointCnt,
                                                 &private_setPointCnt, "Points", group);
                    (void)ObjectFields::addField(type, "Radius", "MDoubleParameter", &private_getRadius,
                                                 &private_setRadius, "Radius", group);)

ZAVREK_DEFINE_MEMBERS(OImageStar_MEMBERS, OImageStar)

bool OImageStar::initialize()
{
    OImageShape::initialize();
    // At least 3 points, since fewer would enclose no area as a polygon.
    setPointCnt(MIntegerParameter::Create("PointCnt", 20, 3, 100, 1));
    // In percent of the outer radius: at 80, an outer radius of 50 puts the inner corners at 40.
    setRadius(MDoubleParameter::Create("Radius", 80.0, 1.0, 100.0, 0.1, false));
    return true;
}

QPainterPath OImageStar::buildPath(const TaskShared& task, const QSizeF& size)
{
    const auto context = getOperationContext(task);
    // The fallbacks 80 and 20 repeat the defaults set in initialize; change them together, or a
    // star without its parameters would differ from a new one.
    const double radius = getRadius() ? getRadius()->getValue(context) : 80.0;
    const int points = getPointCnt() ? getPointCnt()->getValue(context) : 20;
    return makeStarPath(size, points, radius);
}

} // namespace NImage
