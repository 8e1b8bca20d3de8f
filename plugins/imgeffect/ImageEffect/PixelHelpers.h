#pragma once

// Pixel routines that the algorithms of several effects share. They keep no state and report nothing; an
// image without samples is left as it is.

#include "Media/ToolkitImageFwd.h"

namespace NImage {

// Gamma correction in place: the values go to 0 ... 1, each is raised to 1 / gamma, and the result is
// spread over minimum ... maximum. Both bounds about 0 (within 0.001) stand for the image's own range, so
// that only the distribution of its values changes.
NMedia::ToolkitImage& applyGamma(NMedia::ToolkitImage& image, float gamma, float minimum, float maximum);

// A one-channel image that rises from 0 to 1 in the direction of the angle, in degrees: 0 runs from the
// first column to the last, 90 from the first row to the last. Empty for a side of 0 or less.
NMedia::ToolkitImage createLinearRamp(int width, int height, float angle);

// Thresholds the mask in place (soft: values beyond the threshold move towards 0 by it, the others become
// 0, and the result is spread over 0 ... 1) and writes it, times 255 and inverted on request, into channels
// 0 to 2 of the destination; further channels keep their values. Nothing is written to a destination of
// fewer than three channels or of other sides than the mask.
void writeThresholdMask(NMedia::ToolkitImage& mask, NMedia::ToolkitImage& destination, float threshold,
                        bool soft, bool invert);

} // namespace NImage
