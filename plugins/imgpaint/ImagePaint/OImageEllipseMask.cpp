/*
 * Draws the mask shape as an ellipse touching all four sides of the box, with the pen and brush
 * already set on the painter.
 */
#include "ImagePaint/OImageEllipseMask.h"

#include "ImagePaint/PaintParameters.h"
#include "Reflection/ClassDefinition.h"

namespace NImage {

ZAVREK_DEFINE_CLASS(OImageEllipseMask, "MImageMask", ZAVREK_NO_FIELDS,
                    PaintParameters::describeOperation(type, "Circular Mask");
                    MImageMask::defineMaskFields(type);)

bool OImageEllipseMask::drawMaskShape(const TaskShared&, QPainter& painter, const QSizeF& box)
{
    painter.drawEllipse(QRectF(0.0, 0.0, box.width(), box.height()));
    return true;
}

} // namespace NImage
