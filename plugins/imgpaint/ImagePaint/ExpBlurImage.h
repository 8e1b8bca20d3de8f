#pragma once

#include <QImage>

namespace NImage {

// Softens a 32-bit Qt image in place with a two-sided exponential filter in fixed point: a one-pole
// recursive filter run forward and backward along every row, then along every column. The four bytes of
// a pixel are four channels alike, alpha included. A radius below 1 changes nothing; an image of another
// depth is left as it is.
void expBlurImage(QImage& image, float radius);

} // namespace NImage
