#pragma once

// Whole-picture stretching and warping steps through the toolkit: the oracles the tests hold the banded
// stroke, range and warp passes against.

#include "Media/Toolkit/ImageToolkit.h"

namespace EffectTest {

using NMedia::ToolkitImage;

// Whether every sample holds the same value (also when there is none).
bool isFlat(const ToolkitImage& image);

// Maps the image's smallest value to low and its largest to high, all channels together. A picture of one
// value keeps it: there is no range to stretch, and turning it into low would blacken a flat picture.
ToolkitImage& stretchToRange(ToolkitImage& image, float low, float high);

// Every sample of the image taken, with linear interpolation, from (x + dx, y + dy) of the picture as it
// was, dx and dy the field's channels 0 and 1 there; boundary 0 gives 0 outside the picture, 1 the nearest
// edge, 2 wraps around. A field of other sides than the image, or of fewer than two channels, changes
// nothing.
void warpByOffsets(ToolkitImage& image, ToolkitImage& field, unsigned boundary);
// The sample position moved by the offset, taken round a period of n samples into 0 up to n; an offset
// that is not finite moves nothing.
double wrappedPosition(int position, float offset, double n);
// Rows y0 … y1 − 1 of slice z of the wrapping warp (boundary 2 above) of the image, written into those rows
// of the result (a picture of the image's sides); the field holds the offsets of those rows only, its row 0
// for row y0.
void warpRowsPeriodically(const ToolkitImage& image, const ToolkitImage& field, int z, int y0, int y1,
                          ToolkitImage& result);

} // namespace EffectTest
