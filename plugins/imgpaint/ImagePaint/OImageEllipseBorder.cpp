#include "ImagePaint/OImageEllipseBorder.h"

#include "ImagePaint/PaintParameters.h"
#include "Reflection/ClassDefinition.h"

namespace NImage {

using NProcess::MDoubleParameter;

ZAVREK_DEFINE_CLASS(OImageEllipseBorder, "MImageShapeBorder", ZAVREK_NO_FIELDS,
                    PaintParameters::describeOperation(type, "Circular Border");
                    addShapeField(type, "BorderSize", "MDoubleParameter",
                                  &OImageEllipseBorder::private_getBorderSize,
                                  &OImageEllipseBorder::private_setBorderSize, "Border Size");
                    addOverlayField(type);)

ZAVREK_DEFINE_MEMBERS(OImageEllipseBorder_MEMBERS, OImageEllipseBorder)

bool OImageEllipseBorder::initialize()
{
    MImageShapeBorder::initialize();
    setBorderSize(MDoubleParameter::Create("BorderSize", 5.0, 1.0, 100.0, 0.1, false));
    return true;
}

QPainterPath OImageEllipseBorder::outerPath(const TaskShared&, const QSizeF& size)
{
    QPainterPath path;
    path.addEllipse(QRectF(QPointF(0.0, 0.0), size));
    return path;
}

QPainterPath OImageEllipseBorder::innerPath(const TaskShared& task, const QSizeF&)
{
    return holeInOuterBox(task, PaintParameters::valueOf(getBorderSize(), task, 5.0), Qt::RoundJoin);
}

BorderInsets OImageEllipseBorder::getInsets(const TaskShared& task)
{
    return uniformInsets(task, PaintParameters::valueOf(getBorderSize(), task, 5.0));
}

BorderBox OImageEllipseBorder::getInnerBox(const TaskShared& task)
{
    return getOuterBox(task);
}

} // namespace NImage
