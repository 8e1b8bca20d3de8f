#pragma once

// Whole-picture steps that the tests compare the effects' banded passes with, or that build the pictures they
// check the shared kernels on: each works on a toolkit picture in place, in one step of the toolkit after
// another. Values are on the 0 ... 255 scale; a picture without samples is left as it is.

#include "ImageEffect/ColorStopGradients.h"
#include "Media/Toolkit/ImageToolkit.h"

#include <cstdint>
#include <functional>

namespace EffectTest {

using NMedia::ToolkitImage;

// Hue shifted by degrees, saturation and lightness each scaled by 1 + change and held within 0 ... 1;
// changes of about 0 are left out, so that only the round trip through HSL remains (HSLStage, row by row).
// Three channels only.
void adjustHSL(ToolkitImage& image, double hueShift, double saturationChange, double lightnessChange);

// Makes the colour white: channel c scaled by 255 / component c, the result stretched to 0 ... 255, and every
// pixel given back the HSL lightness it had. A component below 1 counts as 1, so that no factor is infinite.
// Three channels only.
void whiteBalance(ToolkitImage& image, double red, double green, double blue);

// The HSV value (0 ... 1) and the YCbCr luma (lumaOf) of a three-channel picture as one plane; empty for
// another channel count.
ToolkitImage valuePlane(const ToolkitImage& image);
ToolkitImage lumaPlane(const ToolkitImage& image);

// Every channel becomes the mean of all channels of its pixel; nothing when skip is non-zero.
void averageChannels(ToolkitImage& image, int skip);
// Channels 0 to 2 become their mean; further channels stay.
void averageRGB(ToolkitImage& image);
// Subtracts from channel c the reference's first sample of channel c; channels the reference lacks stay.
void subtractColor(ToolkitImage& image, const ToolkitImage& reference);

// The recursive Gaussian-like smoothing of every channel along x, y and z where the extent exceeds 1, at
// a cost that does not grow with sigma. Sigma in pixels, or minus a percentage of the largest side; below
// 0.1 nothing changes. With keepRange the result is stretched back to the smallest and largest value the
// image had.
void blurImage(ToolkitImage& image, float sigma, bool keepRange);

// Sharpens by v − (blurred − v)·amount, held within the range the image had; nothing for an amount of 0 or
// less.
void unsharpMaskImage(ToolkitImage& image, float sigma, float amount);

// The median of a window of side × side pixels about every pixel, slice by slice, as the toolkit's
// blur_median takes it without a threshold: the window reaches side / 2 pixels right and down and the rest
// left and up, cut at the picture's edges; an even count gives the mean of its two middle values. A side of
// 0 or 1 changes nothing. The interruption is polled every million samples read; false as soon as it answers
// true, the image then unchanged.
bool medianFilter(ToolkitImage& image, unsigned side, const std::function<bool()>& interrupted);

// The gradients of the stops at the picture's sides: their grid (linearGradientGrid, radialGradientGrid)
// enlarged linearly to width x height with the channels; an empty map or a side of 0 gives an empty image.
void renderLinearGradient(const NImage::ColorStopMap& stops, ToolkitImage& out, uint64_t width,
                          uint64_t height, int angle, int channels);
void renderRadialGradient(const NImage::ColorStopMap& stops, ToolkitImage& out, uint64_t width,
                          uint64_t height, float centreX, float centreY, bool squareGrid, int channels);

// The picture resampled into the polar form about the centre fractions with the exponent (toPolarField), and
// back (fromPolarField).
void resampleToPolar(ToolkitImage& image, float cx, float cy, int exponent);
void resampleFromPolar(ToolkitImage& image, float cx, float cy, int exponent);

// width x height, one channel: the distance of every pixel to the pixel (column, row), row by row
// (pointDistanceRow). Empty for an empty size or a pixel outside.
ToolkitImage makePointDistances(int width, int height, int column, int row);

// Gamma correction: the values go to 0 ... 1, each is raised to 1 / gamma, and the result is spread over
// minimum ... maximum. Both bounds about 0 (within 0.001) stand for the image's own range.
ToolkitImage& applyGamma(ToolkitImage& image, float gamma, float minimum, float maximum);

// Thresholds the mask in place (soft: values beyond the threshold move towards 0 by it, the others become 0,
// and the result is spread over 0 ... 1) and writes it, times 255 and inverted on request, into channels 0 to
// 2 of the destination; further channels keep their values. Nothing is written to a destination of fewer
// than three channels or of other sides than the mask.
void writeThresholdMask(ToolkitImage& mask, ToolkitImage& destination, float threshold, bool soft,
                        bool invert);

} // namespace EffectTest
