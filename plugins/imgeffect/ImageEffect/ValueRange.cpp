#include "ImageEffect/ValueRange.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace NImage {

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

} // namespace NImage
