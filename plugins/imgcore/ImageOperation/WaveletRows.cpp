#include "ImageOperation/WaveletRows.h"

#include <algorithm>
#include <cstddef>

namespace NImage::WaveletRows {

Taps tapsOf(int i, int step, int n)
{
    Taps taps{};
    if (i < step)
        taps = Taps{step - i, i + step};
    else if (i < n - step)
        taps = Taps{i - step, i + step};
    else
        taps = Taps{i - step, 2 * n - 2 - i - step};
    taps.before = std::clamp(taps.before, 0, n - 1);
    taps.after = std::clamp(taps.after, 0, n - 1);
    return taps;
}

void alongRow(const float* in, float* out, int width, int step)
{
    const int interiorEnd = width - step;
    int x = 0;
    for (; x < width && x < step; ++x) {
        const Taps t = tapsOf(x, step, width);
        out[x] = 2 * in[x] + in[t.before] + in[t.after];
    }
    for (; x < interiorEnd; ++x)
        out[x] = 2 * in[x] + in[x - step] + in[x + step];
    for (; x < width; ++x) {
        const Taps t = tapsOf(x, step, width);
        out[x] = 2 * in[x] + in[t.before] + in[t.after];
    }
}

void smoothRow(const float* along, int width, int height, int y, int step, float* smooth)
{
    const std::size_t w = static_cast<std::size_t>(width);
    const Taps t = tapsOf(y, step, height);
    const float* row = along + static_cast<std::size_t>(y) * w;
    const float* above = along + static_cast<std::size_t>(t.before) * w;
    const float* below = along + static_cast<std::size_t>(t.after) * w;
    // The samples are floats, so nothing is added to round them: half a unit more would lift each level's
    // smooth image, and a hook that cuts small details away would turn that into a brighter picture where
    // a flat one should stay flat.
    for (std::size_t x = 0; x < w; ++x)
        smooth[x] = (2 * row[x] + above[x] + below[x]) * 0.0625f;
}

} // namespace NImage::WaveletRows
