/*
 * Draws an ellipse with whatever pen and brush the painter already carries, after turning the
 * painter about the middle of the box.
 */
#include "ImagePaint/OImageEllipse.h"

#include "ImagePaint/ObjectFields.h"
#include "Reflection/ClassDefinition.h"

namespace NImage {

using namespace NReflection;

ZAVREK_DEFINE_CLASS(OImageEllipse, "OImageShape", ZAVREK_NO_FIELDS,
                    ObjectFields::describe(type, "Ellipse", "icons/image/layer-shape-ellipse.png");
                    ObjectFields::setHidden(type, "ShapeGroup", true);)

bool OImageEllipse::paintShape(const TaskShared&, QPainter& painter, const QSizeF& size, double angle)
{
    const int pen = painter.pen().style() == Qt::NoPen ? 0 : painter.pen().width();
    const double w = size.width();
    const double h = size.height();
    // A box no larger than the pen draws nothing yet succeeds. The negated test also turns away
    // NaN sizes.
    if (!(w - pen > 0.0) || !(h - pen > 0.0))
        return true;
    if (!isZero(angle)) {
        // Moving the origin to the centre and back keeps the ellipse in place while it turns;
        // rotating alone would swing it about the top left corner.
        painter.translate(w / 2, h / 2);
        painter.rotate(angle);
        painter.translate(-w / 2, -h / 2);
    }
    painter.drawEllipse(QRectF(pen / 2, pen / 2, w - pen, h - pen));
    return true;
}

} // namespace NImage
