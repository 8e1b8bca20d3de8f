#include "CoreUi/CanvasGeometry.h"

#include <algorithm>
#include <cmath>

namespace CoreUi {

int32_t CanvasGeometry::fitScale(const QSizeF& picture, const QSizeF& view)
{
    if (!(picture.width() > 0) || !(picture.height() > 0) || !(view.width() > 0) || !(view.height() > 0))
        return 0;
    // A view narrower than the two margins still shows the picture, at its full width.
    const float width = std::max(static_cast<float>(view.width()) - 2.0f * Margin, 1.0f);
    const float height = std::max(static_cast<float>(view.height()) - 2.0f * Margin, 1.0f);
    const float sx = width / static_cast<float>(picture.width());
    const float sy = height / static_cast<float>(picture.height());
    const float percent = 100.0f * std::min(sx, sy);
    // Far beyond any zoom the view can show; an int holds it.
    if (!(percent < 1.0e9f))
        return 1000000000;
    return std::max(static_cast<int32_t>(percent), 1);
}

QRectF CanvasGeometry::sceneRect(const QRectF& picture, const QRectF& hosted, qreal margin)
{
    const QMarginsF around(margin, margin, margin, margin);
    if (picture.isEmpty()) {
        if (hosted.isEmpty())
            return QRectF(-margin, -margin, 2 * margin, 2 * margin);
        return hosted + around;
    }
    const QRectF content = (hosted.isEmpty() ? picture : picture.united(hosted)) + around;
    const QPointF centre = picture.center();
    const qreal halfWidth = std::max(centre.x() - content.left(), content.right() - centre.x());
    const qreal halfHeight = std::max(centre.y() - content.top(), content.bottom() - centre.y());
    return QRectF(centre.x() - halfWidth, centre.y() - halfHeight, 2 * halfWidth, 2 * halfHeight);
}

qreal CanvasGeometry::centringOffset(qreal centre, qreal side)
{
    // The view shifts the scene by the distance from the scene's centre to the middle pixel of the view,
    // truncated toward zero. With the offset that distance is a whole number and a millionth away from
    // zero, so that neither the truncation nor a rounding error moves the centre off the middle pixel.
    const qreal middle = std::floor(side / 2);
    const qreal distance = middle - centre;
    const qreal whole = std::round(distance);
    return distance - (whole + (whole >= 0 ? 1e-6 : -1e-6));
}

} // namespace CoreUi
