/*
 * Three independent pixel routines that rely on normalize to bring values into a known range:
 * before the power in the gamma correction, after the projection in the ramp, and after a soft
 * threshold in the mask.
 */
#include "ImageEffect/PixelHelpers.h"

#include "Core/FloatingPoint.h"
#include "Media/ImageToolkit.h"

#include <cmath>

namespace NImage {

using NMedia::ToolkitImage;

namespace {

bool aboutZero(float value)
{
    return NCore::FloatingPoint::DoubleAlmostEqual(double(value), 0.0, 0.001, 0.001);
}

} // namespace

ToolkitImage& applyGamma(ToolkitImage& image, float gamma, float minimum, float maximum)
{
    if (image.is_empty())
        return image;
    // min_max returns the smallest value and writes the largest to its argument, so this sets both
    // bounds. It must precede the normalize below, which discards the original range.
    if (aboutZero(minimum) && aboutZero(maximum))
        minimum = image.min_max(maximum);
    // Within 0 to 1 the power has no negative base, which would give NaN for a fractional
    // exponent, and both ends stay fixed; with gamma 2, 0.25 becomes 0.5.
    image.normalize(0.0f, 1.0f);
    const float exponent = 1.0f / gamma;
    cimg_for(image, value, float)* value = std::pow(*value, exponent);
    return image.normalize(minimum, maximum);
}

ToolkitImage createLinearRamp(int width, int height, float angle)
{
    if (width <= 0 || height <= 0)
        return ToolkitImage();
    const float radians = static_cast<float>(double(angle) * 3.141592653589793 / 180.0);
    const float sine = std::sin(radians);
    const float cosine = std::cos(radians);
    ToolkitImage ramp(static_cast<unsigned>(width), static_cast<unsigned>(height), 1, 1);
    // The position is projected onto the direction of the angle. At 180 degrees the values run
    // from 0 down to -(width - 1), and normalize shifts them into range.
    cimg_forXY(ramp, x, y) ramp(x, y) = static_cast<float>(x) * cosine + static_cast<float>(y) * sine;
    return ramp.normalize(0.0f, 1.0f);
}

void writeThresholdMask(ToolkitImage& mask, ToolkitImage& destination, float threshold, bool soft,
                        bool invert)
{
    if (mask.is_empty() || destination.spectrum() < 3 || mask.width() != destination.width() ||
        mask.height() != destination.height() || mask.depth() != destination.depth())
        return;
    // A hard threshold already leaves 0 or 1, with 1 for a value equal to the threshold, so only
    // the soft result needs spreading.
    mask.threshold(threshold, soft, false);
    if (soft)
        mask.normalize(0.0f, 1.0f);
    cimg_forXYZ(destination, x, y, z)
    {
        const float value = mask(x, y, z, 0);
        // A value of 0.25 is written as 63.75, or as 191.25 when inverted.
        const float written = (invert ? 1.0f - value : value) * 255.0f;
        for (int channel = 0; channel < 3; ++channel)
            destination(x, y, z, channel) = written;
    }
}

} // namespace NImage
