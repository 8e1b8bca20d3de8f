#pragma once

// Recolouring through a ramp of colour stops, looked up by each pixel's luminance.

#include "Core/ValueTypes.h"
#include "ImageEffect/FramePlanes.h"
#include "Media/Toolkit/ImageToolkit.h"

#include <vector>

namespace NImage {

using NMedia::ToolkitImage;

// ramp becomes n x 1 x 1 x 3: the stops' red, green and blue spread evenly over the entries and resized with
// the toolkit's interpolation type (3 linear). The stops' alpha is not used.
void makeColorRamp(ToolkitImage& ramp, const std::vector<NCore::RGBColor>& stops, int n, int interpolation);

// The ramp of the gradient map for a picture of that width (width x 1 x 1 x 3). With preserveBrightness the
// ramp keeps the stops' hue and saturation and its value rises evenly along it.
void makeGradientMapRamp(ToolkitImage& ramp, const std::vector<NCore::RGBColor>& stops,
                         bool preserveBrightness, int width);
// The entry of such a ramp that a luminance (0 ... 255) takes; width, past the ramp, for none (black).
inline int gradientMapEntry(float luminance, int width)
{
    const float index = static_cast<float>(double(luminance) / 255.0 * width);
    return index > 0.0f ? (int(index) < width ? int(index) : width) : 0;
}

// Planes 0 to 2 of the run of mapped become the ramp's colours of the luminance (lumaOf) of the same pixels
// of the red, green and blue rows, which start at the run's first pixel.
void mapLumaRow(const ToolkitImage& ramp, const float* red, const float* green, const float* blue,
                const RowSpan& mapped);

// Planes 0 to 2 of the row y of the picture mixed with the ramp's colours of the row (planes 0 to 2 of
// mapped): by the opacity times the weight of each pixel where weights are given.
void mixGradientRow(const RowSpan& mapped, const FramePlanes& picture, float opacity, const float* weights);

} // namespace NImage
