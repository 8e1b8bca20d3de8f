#pragma once

#include "Core/FloatingPoint.h"

namespace NImage {

// The tolerance the painted objects compare their sizes, scales and colour components with: a thousandth,
// which is below what any pixel or 0..255 colour step shows.
inline bool nearlyEqual(double a, double b)
{
    return NCore::FloatingPoint::DoubleAlmostEqual(a, b, 0.001, 0.001);
}

} // namespace NImage
