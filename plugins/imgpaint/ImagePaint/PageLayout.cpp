/*
 * Turns a scaling mode and a page size into the transform that lays a picture on the page. apply()
 * decides on the quarter turn first, because scale() needs the sides as they will lie on the
 * paper.
 */
#include "ImagePaint/PageLayout.h"

#include <QPainter>

#include <algorithm>

namespace NProcess {

void PageLayout::scale(double width, double height, double& horizontal, double& vertical) const
{
    horizontal = 1.0;
    vertical = 1.0;
    if (!(width > 0.0) || !(height > 0.0))
        return;
    const double x = pageWidth / width;
    const double y = pageHeight / height;
    if (scaleMode == "Fill Page") {
        horizontal = vertical = std::max(x, y);
    } else if (scaleMode == "Fit to Page") {
        horizontal = vertical = std::min(x, y);
    } else if (scaleMode == "Stretch to Page") {
        horizontal = x;
        vertical = y;
    } else if (scaleMode == "Custom Scale") {
        horizontal = vertical = customScale * std::min(x, y) / 100.0;
    }
}

void PageLayout::apply(QPainter& painter, double w, double h, bool centre) const
{
    const bool turned = autoRotate && ((portrait && w > h) || (!portrait && w < h));
    double p = 1.0;
    double q = 1.0;
    if (turned) {
        // Sides swapped: a 400 x 200 picture on a 1000 x 1600 portrait page has the ratios 5 and
        // 4, so fitted at 4 it covers 800 x 1600.
        scale(h, w, p, q);
        // Turning by 270 degrees sends the picture's x axis up the page, so the origin first moves
        // down by the turned height.
        painter.translate(0.0, w * q);
        painter.rotate(270.0);
        painter.scale(q, p);
        if (centre)
            painter.translate(-(pageHeight - w * q) / (2.0 * q), (pageWidth - h * p) / (2.0 * p));
    } else {
        scale(w, h, p, q);
        // From here the painter measures in picture units, which is why the centring margins are
        // divided by the scale.
        painter.scale(p, q);
        if (centre)
            painter.translate((pageWidth - w * p) / (2.0 * p), (pageHeight - h * q) / (2.0 * q));
    }
}

} // namespace NProcess
