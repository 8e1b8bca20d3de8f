#include "ImagePaint/OImageRectMask.h"

#include "Core/FloatingPoint.h"
#include "ImagePaint/PaintParameters.h"
#include "Reflection/ClassDefinition.h"

#include <algorithm>
#include <cmath>

namespace NImage {

using NProcess::MDoubleParameter;

ZAVREK_DEFINE_CLASS(OImageRectMask, "MImageMask", OImageRectMask_FIELDS,
                    PaintParameters::describeOperation(type, "Rectangle Mask");
                    PaintParameters::describeField(type, "Roundness", "Roundness");
                    MImageMask::defineMaskFields(type);)

bool OImageRectMask::initialize()
{
    MImageMask::initialize();
    setRoundness(MDoubleParameter::Create("Roundness", 0.0, 0.0, 100.0, 0.1, false));
    return true;
}

bool OImageRectMask::drawMaskShape(const TaskShared& task, QPainter& painter, const QSizeF& box)
{
    const double pen = painter.pen().style() == Qt::NoPen ? 0.0 : painter.pen().widthF();
    const int edge = static_cast<int>(pen / 2.0);
    const int width = static_cast<int>(box.width() - pen);
    const int height = static_cast<int>(box.height() - pen);
    if (width <= 0 || height <= 0)
        return true;
    const double roundness = PaintParameters::valueOf(getRoundness(), task, 0.0);
    if (NCore::FloatingPoint::DoubleAlmostEqual(roundness, 0.0, 0.001, 0.001)) {
        painter.drawRect(QRect(QPoint(edge, edge), QPoint(edge + width - 1, edge + height - 1)));
        return true;
    }
    // Corner radii in percent of half the width and half the height; the vertical percentage grows with
    // the box's aspect so that the corners are round, and the painter's roundest corner is 100 percent.
    const int horizontal = std::min(100, static_cast<int>(roundness));
    const int vertical = std::min(100, static_cast<int>(roundness * box.width() / box.height()));
    painter.drawRoundedRect(QRectF(edge, edge, width, height), horizontal, vertical, Qt::RelativeSize);
    return true;
}

} // namespace NImage
