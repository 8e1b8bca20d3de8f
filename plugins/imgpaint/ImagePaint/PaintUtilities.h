#pragma once

#include <QImage>
#include <QPainter>
#include <QSizeF>

namespace NImage {

// The scale at which content of one size fits inside a target with its proportions kept: the smaller of
// the two side ratios. Content without extent, or a ratio that is no finite number, gives 1, so that
// nothing is scaled by infinity.
double fitScale(const QSizeF& target, const QSizeF& content);

// Draws the image at the painter's origin, turned about the image's own centre by the angle (degrees,
// clockwise); an angle within a thousandth of 0 draws it unturned. The painter keeps the turn: the caller
// saves and restores it. Always true.
bool drawRotatedImage(QPainter& painter, const QImage& image, double angle);

} // namespace NImage
