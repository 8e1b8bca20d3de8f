#pragma once

// One level of the undecimated (a trous) wavelet split, a row at a time: the 1-2-1 kernel with its taps
// 2^level samples apart, along the rows into a plane of their own and then down the columns of that plane.
// A row of either half reads nothing but its own row (along) or three rows of the first half (down), so the
// rows of a level can be worked out in any order and on any thread, and give what the whole plane would.

#include "ImageOperation/ImageOperationExport.h"

namespace NImage::WaveletRows {

// The two neighbours of index i at distance step along a line of n samples: the borders reflect about the
// first and the last sample without repeating them. A line shorter than twice the step would reach outside,
// so both are held inside the line: previews and thumbnails are small.
struct Taps
{
    int before;
    int after;
};
ZAVREK_IMAGE_OPERATION_EXPORT Taps tapsOf(int i, int step, int n);

// The kernel along one row of width samples, unscaled (its weights sum to 4): out[x] = 2 in[x] + the two
// taps.
ZAVREK_IMAGE_OPERATION_EXPORT void alongRow(const float* in, float* out, int width, int step);

// The smooth row y of the level from the rows that alongRow made of the plane (along, height rows of width
// samples): the kernel down the columns, the two halves' weights (16) divided out.
ZAVREK_IMAGE_OPERATION_EXPORT void smoothRow(const float* along, int width, int height, int y, int step,
                                             float* smooth);

// The detail of a sample beside its smooth value, lifted by 128 and held within 0 ... 255: what a level's
// band holds.
inline float detailOf(float value, float smooth)
{
    const float detail = value - smooth + 128.0f;
    return detail < 0.0f ? 0.0f : (detail > 255.0f ? 255.0f : detail);
}

} // namespace NImage::WaveletRows
