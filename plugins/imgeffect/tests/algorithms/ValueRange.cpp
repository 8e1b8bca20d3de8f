#include "ValueRange.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace EffectTest {

namespace {

// The periodic warp, sampled here: the toolkit's periodic linear interpolation takes positions modulo W − 0.5
// and H − 0.5, so a sample a whole turn away would land half a pixel off, and further per turn.
void warpPeriodically(ToolkitImage& image, const ToolkitImage& field)
{
    ToolkitImage result(image.width(), image.height(), image.depth(), image.spectrum());
    cimg_forZ(image, z) warpRowsPeriodically(image, field.get_shared_slice(z), z, 0, image.height(), result);
    result.move_to(image);
}

} // namespace

double wrappedPosition(int position, float offset, double n)
{
    const double moved = double(position) + (std::isfinite(offset) ? double(offset) : 0.0);
    const double turned = moved - std::floor(moved / n) * n;
    return turned >= 0.0 && turned < n ? turned : 0.0;
}

void warpRowsPeriodically(const ToolkitImage& image, const ToolkitImage& field, int z, int y0, int y1,
                          ToolkitImage& result)
{
    const double width = image.width();
    const double height = image.height();
    for (int y = y0; y < y1; ++y)
        cimg_forX(image, x)
        {
            const double sx = wrappedPosition(x, field(x, y - y0, 0, 0), width);
            const double sy = wrappedPosition(y, field(x, y - y0, 0, 1), height);
            const int x0 = static_cast<int>(sx);
            const int y0 = static_cast<int>(sy);
            const int x1 = x0 + 1 < image.width() ? x0 + 1 : 0;
            const int y1 = y0 + 1 < image.height() ? y0 + 1 : 0;
            const double dx = sx - x0;
            const double dy = sy - y0;
            cimg_forC(image, c)
            {
                const double top =
                    image(x0, y0, z, c) + (double(image(x1, y0, z, c)) - image(x0, y0, z, c)) * dx;
                const double bottom =
                    image(x0, y1, z, c) + (double(image(x1, y1, z, c)) - image(x0, y1, z, c)) * dx;
                result(x, y, z, c) = static_cast<float>(top + (bottom - top) * dy);
            }
        }
}

bool isFlat(const ToolkitImage& image)
{
    if (image.is_empty())
        return true;
    float smallest = 0.0f;
    const float largest = image.max_min(smallest);
    return smallest == largest;
}

ToolkitImage& stretchToRange(ToolkitImage& image, float low, float high)
{
    return isFlat(image) ? image : image.normalize(low, high);
}

void warpByOffsets(ToolkitImage& image, ToolkitImage& field, unsigned boundary)
{
    if (image.is_empty() || field.spectrum() < 2 || field.width() != image.width() ||
        field.height() != image.height() || field.depth() != image.depth())
        return;
    // The toolkit's relative warp samples at x minus the offset; the offsets here point to the source. An
    // offset that is not finite would give no pixel index and stays where it is; outside the picture only
    // the zero boundary turns the coordinate into an index, so there it is kept near the picture.
    if (boundary == 2) {
        warpPeriodically(image, field);
        return;
    }
    const float far = 4.0f * float(std::max(image.width(), image.height())) + 4.0f;
    cimg_for(field, value, float)
    {
        const float v = -*value;
        *value = !std::isfinite(v) ? 0.0f : boundary == 0 ? std::max(-far, std::min(far, v)) : v;
    }
    if (field.spectrum() > 2)
        field.channels(0, 1);
    image.warp(field, 1, 1, boundary);
}

} // namespace EffectTest
