#pragma once

// Edge strength and what is built on it: the stroke mask of the cartoon.

#include "ImageEffect/EffectFrame.h"
#include "Media/ImageToolkit.h"

namespace NImage {

using NMedia::ToolkitImage;

// Every channel of a pixel becomes the length of the picture's x and y gradient there, over all channels.
void gradientMagnitude(ToolkitImage& image);
// The same into out, the image unchanged.
void getGradientMagnitude(const ToolkitImage& image, ToolkitImage& out);

// The strokes of the cartoon: edges smoothed by sigma, kept from the threshold on (a fraction of the
// strength of a step from black to white in every channel), thickened by their distance to the nearest
// non-edge, equalised, inverted on request and held within the low and high fractions of the result's
// range. A picture without edges, or of nothing but edges, gives a mask of one value.
// Shock-filter sharpening on the frame's bands: each sample moves against the sign of its second derivative
// along the picture's dominant direction (the structure tensor of all planes, unsmoothed), by its one-sided
// slope there, weighted down where the tensor is weak by 1 - (1 + l1 + l2)^(-edge / 2); the largest move
// becomes amplitude, and the result stays within the range the planes had. Planes of one value are left as
// they are.
bool shockSharpen(EffectFrame& frame, FramePlanes& planes, float amplitude, float edge);

ToolkitImage& cartoonEdgeMask(ToolkitImage& image, float sigma, float threshold, bool invert, float low,
                              float high);

// The same strokes of the colour planes on the frame, into one plane (every channel of the toolkit's mask is
// that one): the edge strength and its smoothing in bands, the rest on the plane. False when interrupted.
bool cartoonStrokeMask(EffectFrame& frame, const FramePlanes& colour, ToolkitImage& mask, float sigma,
                       float threshold, bool invert, float low, float high);

} // namespace NImage
