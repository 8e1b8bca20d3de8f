/*
 * Supplies an elliptical outline and a border size parameter to the inherited border code, which
 * does the rest.
 */
#include "ImagePaint/OImageEllipseBorder.h"

#include "ImagePaint/PaintParameters.h"
#include "Reflection/ClassDefinition.h"

namespace NImage {

ZAVREK_DEFINE_CLASS(OImageEllipseBorder, "MImageShapeBorder", ZAVREK_NO_FIELDS,
                    PaintParameters::describeOperation(type, "Circular Border");
                    addBorderSizeField(type); addOverlayField(type);)

bool OImageEllipseBorder::initialize()
{
    MImageShapeBorder::initialize();
    // Set after the base's initialize, so that this parameter is the one the object ends up with.
    setBorderSize(NProcess::MDoubleParameter::Create("BorderSize", 5.0, 1.0, 100.0, 0.1, false));
    return true;
}

QPainterPath OImageEllipseBorder::outerPath(const TaskShared&, const QSizeF& size)
{
    QPainterPath path;
    path.addEllipse(QRectF(QPointF(0.0, 0.0), size));
    return path;
}

} // namespace NImage
