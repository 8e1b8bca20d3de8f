#pragma once

// The 3 × 3 samples about each sample of a row of a plane, for the small stencils of the effects (a
// Laplacian, a gradient): past the picture's edges its outermost samples are repeated, so that every sample
// has a whole window.

#include "ImageEffect/FramePlanes.h"

#include <algorithm>

namespace NImage {

struct PixelWindow
{
    float upLeft, up, upRight;
    float left, centre, right;
    float downLeft, down, downRight;
};

// Calls f(x, window) for each sample x of row y of the plane, left to right.
template <class F> inline void forEachWindow(const FramePlanes& planes, int plane, int y, F f)
{
    const int width = planes.width();
    const float* above = planes.row(plane, std::max(0, y - 1));
    const float* row = planes.row(plane, y);
    const float* below = planes.row(plane, std::min(planes.height() - 1, y + 1));
    for (int x = 0; x < width; ++x) {
        const int l = x > 0 ? x - 1 : 0;
        const int r = x + 1 < width ? x + 1 : width - 1;
        f(x, PixelWindow{above[l], above[x], above[r], row[l], row[x], row[r], below[l], below[x], below[r]});
    }
}

} // namespace NImage
