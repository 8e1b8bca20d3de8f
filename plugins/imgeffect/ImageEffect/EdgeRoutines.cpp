#include "ImageEffect/EdgeRoutines.h"

#include "ImageEffect/PixelRoutines.h"

#include <cmath>

namespace NImage {

namespace {

// The toolkit's histogram equalisation over [low, high], with the values outside that range left as they
// are; a range of one value equalises nothing. Positions are worked out in double so that a value far
// outside a narrow range never becomes an index out of the integers' range.
void equalizeWithin(ToolkitImage& image, unsigned levels, float low, float high)
{
    if (!(high > low) || levels == 0 || image.is_empty())
        return;
    auto histogram = image.get_histogram(levels, low, high);
    cimg_ulong cumulated = 0;
    cimg_forX(histogram, k)
    {
        cumulated += histogram[k];
        histogram[k] = cumulated;
    }
    if (cumulated == 0)
        cumulated = 1;
    const double span = double(high) - double(low);
    cimg_for(image, value, float)
    {
        const double position = (double(*value) - double(low)) * (levels - 1.0) / span;
        if (position > -1.0 && position < double(levels))
            *value =
                static_cast<float>(double(low) + span * double(histogram[int(position)]) / double(cumulated));
    }
}

} // namespace

void getGradientMagnitude(const ToolkitImage& image, ToolkitImage& out)
{
    out.assign(image.width(), image.height(), image.depth(), image.spectrum());
    if (image.is_empty())
        return;
    const auto gradients = image.get_gradient("xy", 3);
    cimg_forXYZ(out, x, y, z)
    {
        double sum = 0.0;
        for (int c = 0; c < image.spectrum(); ++c) {
            const double gx = gradients[0](x, y, z, c);
            const double gy = gradients[1](x, y, z, c);
            sum += gx * gx + gy * gy;
        }
        const float magnitude = std::sqrt(static_cast<float>(sum));
        for (int c = 0; c < out.spectrum(); ++c)
            out(x, y, z, c) = magnitude;
    }
}

void gradientMagnitude(ToolkitImage& image)
{
    ToolkitImage magnitude;
    getGradientMagnitude(image, magnitude);
    magnitude.move_to(image);
}

ToolkitImage& cartoonEdgeMask(ToolkitImage& image, float sigma, float threshold, bool invert, float low,
                              float high)
{
    if (image.is_empty())
        return image;
    gradientMagnitude(image);
    blurImage(image, sigma, false);
    float smallest = 0.0f;
    const float largest = image.max_min(smallest);
    // A share of the strongest edge there is, not of this picture's own range: a picture without edges
    // then has none, where its faintest change would count as one. The strongest is a step from 0 to 255
    // in every channel, of which the central differences see half; where nothing changes is never an edge.
    const float strongest = 0.5f * 255.0f * std::sqrt(float(image.spectrum()));
    const float level = strongest * threshold;
    cimg_for(image, value, float)* value = *value >= level && *value > 0.0f ? 1.0f : 0.0f;
    image.distance(0.0f, 2);
    equalizeWithin(image, 256, smallest, largest);
    if (invert)
        invertValues(image, largest);
    float lowest = 0.0f;
    const float highest = image.max_min(lowest);
    return image.cut(lowest + (highest - lowest) * low, lowest + (highest - lowest) * high);
}

} // namespace NImage
