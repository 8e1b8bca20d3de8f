/*
 * Draws a polygon shape whose one parameter of its own is the number of corners. buildPath reads
 * that number for the running task and leaves the geometry to makePolygonPath.
 */
#include "ImagePaint/OImagePolygon.h"

#include "ImagePaint/ObjectFields.h"
#include "ImagePaint/ShapePaths.h"
#include "Reflection/ClassDefinition.h"

namespace NImage {

using namespace NReflection;
using NProcess::MIntegerParameter;

// The group is looked up through the accessors of OImageShape, so PointCnt joins the base class's
// ShapeGroup and this class needs no group member.
ZAVREK_DEFINE_CLASS(OImagePolygon, "OImageShape", ZAVREK_NO_FIELDS, MIntegerParameter::Class();
                    ObjectFields::describe(type, "Polygon", "icons/image/layer-shape-poly.png");
                    const auto group = ObjectFields::groupOf(type, "ShapeGroup",
                                                             &OImageShape::private_getShapeGroup,
                                                             &OImageShape::private_setShapeGroup,
                                                             std::string());
                    (void)ObjectFields::addField(type, "PointCnt", "MIntegerParameter", &private_getPointCnt,
                                                 &private_setPointCnt, "Points", group);)

ZAVREK_DEFINE_MEMBERS(OImagePolygon_MEMBERS, OImagePolygon)

bool OImagePolygon::initialize()
{
    OImageShape::initialize();
    // Starts at 5 corners and allows 3 to 100; fewer than 3 would enclose no area.
    setPointCnt(MIntegerParameter::Create("PointCnt", 5, 3, 100, 1));
    return true;
}

QPainterPath OImagePolygon::buildPath(const TaskShared& task, const QSizeF& size)
{
    // The fallback of 5 matches the default set in initialize.
    const int points = getPointCnt() ? getPointCnt()->getValue(getOperationContext(task)) : 5;
    return makePolygonPath(size, points);
}

} // namespace NImage
