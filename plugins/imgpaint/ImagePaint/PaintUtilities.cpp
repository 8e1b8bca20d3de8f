/*
 * Fits content into a target size and draws images turned about their centre.
 */
#include "ImagePaint/PaintUtilities.h"

#include "ImagePaint/PaintNumbers.h"

#include <algorithm>
#include <cmath>

namespace NImage {

double fitScale(const QSizeF& target, const QSizeF& content)
{
    if (!(content.width() > 0.0) || !(content.height() > 0.0))
        return 1.0;
    // Content of 400 x 100 in a target of 200 x 100 has the ratios 0.5 and 1 and gets 0.5.
    const double scale = std::min(target.width() / content.width(), target.height() / content.height());
    return std::isfinite(scale) ? scale : 1.0;
}

bool drawRotatedImage(QPainter& painter, const QImage& image, double angle)
{
    if (!nearlyEqual(angle, 0.0)) {
        const double cx = image.width() / 2.0;
        const double cy = image.height() / 2.0;
        // Painter transforms act on the image in reverse order: its centre moves to the origin, is
        // turned there and moves back.
        painter.translate(cx, cy);
        painter.rotate(angle);
        painter.translate(-cx, -cy);
    }
    painter.drawImage(QPointF(0.0, 0.0), image);
    return true;
}

} // namespace NImage
