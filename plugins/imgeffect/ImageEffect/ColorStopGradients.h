#pragma once

// Smooth images that several effects paint with: linear and radial gradients through colour stops, and a
// rotated elliptical Gaussian. They keep no state and report nothing.

#include "Core/ValueTypes.h"
#include "Media/Toolkit/ImageToolkit.h"

#include <cstdint>
#include <map>

namespace NImage {

using NMedia::ToolkitImage;

// Stop positions in thousandths of the gradient's length (0 the start, 1000 the end), ascending.
using ColorStopMap = std::map<uint64_t, NCore::RGBColor>;

// The key of a position given as a fraction, truncated; a negative fraction is the start.
uint64_t colorStopKey(float fraction);

// The grid of the gradient of the stops at width x height with the channels (1 to 4, the stop colours' red,
// green, blue, alpha in that order): the first stop's colour, then each further stop mixed in linearly from
// the previous stop's position to its own, along the angle in degrees (0 left to right, 90 top to bottom).
// Worked out on at most 256 pixels a side, never fewer than 1, to be enlarged linearly to the picture. An
// empty map or a side of 0 gives an empty image.
ToolkitImage linearGradientGrid(const ColorStopMap& stops, uint64_t width, uint64_t height, int angle,
                                int channels);
// As the linear gradient, about the centre fractions and along the normalised squared distance to it: the
// largest stop's colour outside, each smaller stop's colour fading in towards the centre. Worked out on at
// most 512 pixels a side (a square grid of 512 for a larger result with squareGrid).
ToolkitImage radialGradientGrid(const ColorStopMap& stops, uint64_t width, uint64_t height, float centreX,
                                float centreY, bool squareGrid, int channels);

// A one-channel image that rises from 0 to 1 in the direction of the angle, in degrees: 0 runs from the
// first column to the last, 90 from the first row to the last. Empty for a side of 0 or less.
ToolkitImage createLinearRamp(int width, int height, float angle);

// The mask of makeGaussianMask, one row at a time, for a pass that wants it band by band.
class GaussianMask
{
public:
    GaussianMask(int width, int height, float sigmaX, float sigmaY, float angle, float offsetX, float offsetY,
                 bool invert);
    // Row y of the mask, width samples.
    void row(int y, float* out) const;

private:
    int m_width;
    int m_height;
    double m_gx, m_gy, m_c, m_s, m_firstX, m_lastX, m_offsetY;
    bool m_invert;
};

// Every sample of the image becomes exp(−(u² / 2σx² + v² / 2σy²)) (or 1 minus that), u along the angle in
// degrees and v across it, about (W / 2 + offsetX, H / 2 + offsetY); a sigma below 1/3 counts as 1/3.
void makeGaussianMask(ToolkitImage& image, float sigmaX, float sigmaY, float angle, float offsetX,
                      float offsetY, bool invert);

} // namespace NImage
