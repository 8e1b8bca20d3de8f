#pragma once

// Whole-image passes that the effects of the plug-in share. They change the image in place, keep no state
// and report nothing. Values are on the 0 ... 255 scale; unless a routine says otherwise it visits every
// slice and every channel. An image without samples is left as it is, and a routine that needs more
// channels than an image has leaves that image as it is.

#include "Core/ValueTypes.h"
#include "Media/Toolkit/ImageToolkit.h"

namespace NImage {

using NMedia::ToolkitImage;

// Channels 0 to 2 become the colour's red, green and blue; with four channels, channel 3 becomes the alpha
// source's first channel there (a factor) times the colour's alpha. Without an alpha source the first C
// components (red, green, blue, alpha) fill an image of 1 to 4 channels. Other channel counts, or an alpha
// source of other sides, leave the image as it is.
void fillColor(ToolkitImage& image, const NCore::RGBColor& colour, const ToolkitImage* alphaSource);

// Sigmoidal contrast through the midpoint (a fraction of full scale): up for a positive contrast, down for
// a negative one, nothing for about 0.
void adjustContrast(ToolkitImage& image, float contrast, float midpoint);
// The logistic curve through the midpoint, rescaled so that 0 stays 0 and 255 stays 255; clamped. A
// contrast too small to tell the curve's ends apart is taken as 0.1.
void increaseContrast(ToolkitImage& image, float contrast, float midpoint);
// Maps the values linearly onto 255·s0 ... 255·s1, the ends of the logistic curve of that strength; a
// larger strength narrows the range less. An infinite strength changes nothing.
void decreaseContrast(ToolkitImage& image, float strength, float midpoint);

// A 1 x 1 image of four channels holding red, green, blue and alpha.
ToolkitImage& makeColorPixel(ToolkitImage& image, const NCore::RGBColor& colour);
// v becomes reference − v; a reference of exactly 0 stands for the image's largest value.
void invertValues(ToolkitImage& image, float reference);
// Where the key colour's dominant channel (green, else blue, else red: ties count as red) exceeds the mean m
// of the two others, it becomes m; with preserveBrightness the three values are then scaled back to their
// old sum. For a green key the spill image's first channel gets (G − m) / 255 there. Needs three channels
// and a spill image at least as large (else the spill is not recorded).
void removeColorSpill(ToolkitImage& image, const NCore::RGBColor& key, bool preserveBrightness,
                      ToolkitImage& spill);

// Adds the toolkit's noise of the type (0 Gaussian, 1 uniform, 2 salt and pepper, 3 Poisson, 4 Rician;
// another type changes nothing) drawn from a generator of this call alone, seeded with the seed: the same
// seed, image and sigma give the same result on every run and thread. A negative sigma is minus a
// percentage of the value range.
ToolkitImage& addSeededNoise(ToolkitImage& image, float sigma, int noiseType, int seed);

// The two ends of the logistic curve of gain k through the midpoint b, each in double and kept as a float:
// s0 = 1 / (1 + e^(k·b)) and s1 = 1 / (1 + e^(k·(b − 1))).
void curveEnds(float k, float b, float& s0, float& s1);

// The gain k, the low end s0 and the span d of the curve increaseContrast applies for the contrast: a gain
// below the smallest normal float, or one so small that both ends round to one float, becomes 0.1. False
// when even then the ends do not differ.
bool raisedCurve(float contrast, float midpoint, float& k, float& s0, float& d);

// The side of the box of the erode and dilate effects for a size in pixels: 0 below 2, else truncated, and
// no wider than twice the frame's larger side and one, which a wider box gains nothing over.
int boxSide(int width, int height, float side);

} // namespace NImage
