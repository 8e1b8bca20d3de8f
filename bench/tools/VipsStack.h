#pragma once

// The benchmark kit's stack of seven operations in libvips operations, on the part of a frame the canvas
// renders: the yardstick of the canvas at Original Size. Where libvips has no operation of the same
// arithmetic, the nearest of its own does work of the same kind and size: a turn of the hue in LCh for the
// Hue-Saturation-Lightness turn, a Gaussian mask made from the pixels' places for the Vignette, a rectangle
// chosen by place for the border, the words drawn by libvips's own text for the Text, a circle chosen by
// place for the Circular Mask.

#include "tools/VipsAnchors.h"

namespace ZavrekBench {

struct VipsStack
{
    // Where the part lies in the frame, and the frame's sides, in pixels.
    int x = 0;
    int y = 0;
    int frameWidth = 0;
    int frameHeight = 0;
    double brightness = 0.0;
    double hue = 0.0;
    // The Blur's sigma in pixels; 0 for none.
    double sigma = 0.0;
    // An unsharp mask after the Blur: its sigma in pixels and amount; 0 for none.
    double sharpenSigma = 0.0;
    double sharpenAmount = 0.0;
};

// The operations in a row on the part (float sRGB, three bands).
bool vipsStack(VipsImage* in, VipsRef& out, const VipsStack& stack);
// The width x height pixels of the picture from (x, y) on.
bool vipsArea(VipsImage* in, VipsRef& out, int x, int y, int width, int height);

} // namespace ZavrekBench
