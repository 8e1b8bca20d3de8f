/*
 * Clamps colour components and opacities, then truncates them into the integers a Qt colour takes.
 */
#include "ImagePaint/PaintColor.h"

#include <cmath>

namespace NImage {

int PaintColor::component(double value)
{
    // Negated so that NaN also ends here and never reaches the integer cast.
    if (!(value > 0.0))
        return 0;
    if (value >= 255.0)
        return 255;
    return static_cast<int>(std::trunc(value));
}

int PaintColor::alphaOf(double opacity)
{
    if (!(opacity > 0.0))
        return 0;
    // An opacity of 0.5 gives 127.5 and so alpha 127.
    return component(std::min(opacity, 1.0) * 255.0);
}

QColor PaintColor::of(const NCore::RGBColor& colour, double opacity)
{
    return QColor::fromRgb(component(colour.red), component(colour.green), component(colour.blue),
                           alphaOf(opacity));
}

} // namespace NImage
