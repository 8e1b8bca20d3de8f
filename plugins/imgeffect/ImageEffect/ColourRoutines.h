#pragma once

// Colour-space round trips and the colour routines built on them. Each works in place on a three-channel
// image (a view of channels 0 to 2 of a frame, or a copy); an image of another channel count is left as it
// is. Values are on the 0 ... 255 scale.
//
// HSL: hue in degrees, 0 up to 360; saturation and lightness 0 ... 1. The way in clamps the colour values
// to 0 ... 255 first, the way back clamps the colour channels to 0 ... 255 and takes any hue modulo a turn.
//
// YCbCr: the studio range of ITU-R BT.601, luma 16 ... 235 and chroma 16 ... 240 about 128, with the
// standard's own factors both ways, so that a round trip gives the colours back to float precision (the
// toolkit's conversions round their factors to 256ths and add offsets that round to integers: its round
// trip shifts colours by up to three levels, towards magenta). The way in clamps the colour values to
// 0 ... 255 first, the way back clamps the colour channels to 0 ... 255.

#include "Media/ImageToolkit.h"

namespace NImage {

using NMedia::ToolkitImage;

class EffectFrame;
class FramePlanes;
struct Range;

bool isColourImage(const ToolkitImage& image);

void toHSL(ToolkitImage& image);
void fromHSL(ToolkitImage& image);

void toYCbCr(ToolkitImage& image);
void fromYCbCr(ToolkitImage& image);

// One pixel of toYCbCr and of fromYCbCr, in place, for the passes of a frame.
namespace YCbCr {

// The weights of red and blue in the luma, and the studio range's spans of luma and chroma.
constexpr double RedWeight = 0.299;
constexpr double BlueWeight = 0.114;
constexpr double GreenWeight = 1.0 - RedWeight - BlueWeight;
constexpr double LumaSpan = 219.0 / 255.0;
constexpr double ChromaSpan = 224.0 / 255.0;

inline void fromRGB(double (&v)[3])
{
    const double red = v[0] < 0.0 ? 0.0 : (v[0] > 255.0 ? 255.0 : v[0]);
    const double green = v[1] < 0.0 ? 0.0 : (v[1] > 255.0 ? 255.0 : v[1]);
    const double blue = v[2] < 0.0 ? 0.0 : (v[2] > 255.0 ? 255.0 : v[2]);
    const double luma = RedWeight * red + GreenWeight * green + BlueWeight * blue;
    v[0] = 16.0 + LumaSpan * luma;
    v[1] = 128.0 + ChromaSpan * (blue - luma) / (2.0 * (1.0 - BlueWeight));
    v[2] = 128.0 + ChromaSpan * (red - luma) / (2.0 * (1.0 - RedWeight));
}

inline void toRGB(double (&v)[3])
{
    const double luma = (v[0] - 16.0) / LumaSpan;
    const double blue = luma + 2.0 * (1.0 - BlueWeight) * (v[1] - 128.0) / ChromaSpan;
    const double red = luma + 2.0 * (1.0 - RedWeight) * (v[2] - 128.0) / ChromaSpan;
    const double green = (luma - RedWeight * red - BlueWeight * blue) / GreenWeight;
    v[0] = red < 0.0 ? 0.0 : (red > 255.0 ? 255.0 : red);
    v[1] = green < 0.0 ? 0.0 : (green > 255.0 ? 255.0 : green);
    v[2] = blue < 0.0 ? 0.0 : (blue > 255.0 ? 255.0 : blue);
}

} // namespace YCbCr

// One plane of a colour space alone, the same to the last bit as that plane of the toolkit's conversion of
// all three, for a three-channel image (empty otherwise): the HSL lightness as toHSL gives it (0 ... 1), the
// HSV value (0 ... 1) and the YCbCr luma (0 ... 255).
ToolkitImage lightnessPlane(const ToolkitImage& image);
ToolkitImage valuePlane(const ToolkitImage& image);
ToolkitImage lumaPlane(const ToolkitImage& image);
// The HSL lightness of one colour, as lightnessPlane gives it.
inline float lightnessOf(float r, float g, float b)
{
    r = r < 0.0f ? 0.0f : (r > 255.0f ? 255.0f : r);
    g = g < 0.0f ? 0.0f : (g > 255.0f ? 255.0f : g);
    b = b < 0.0f ? 0.0f : (b > 255.0f ? 255.0f : b);
    const float smallest = r < g ? (r < b ? r : b) : (g < b ? g : b);
    const float largest = r > g ? (r > b ? r : b) : (g > b ? g : b);
    return 0.5f * (smallest + largest) / 255;
}
// The YCbCr luma of one colour, as lumaPlane gives it.
inline float lumaOf(float r, float g, float b)
{
    const float luma = (66 * r + 129 * g + 25 * b + 128) / 256 + 16;
    return luma < 0.0f ? 0.0f : (luma > 255.0f ? 255.0f : luma);
}

// Plane 0 of luma becomes the luma of planes 0 to 2 of rgb (lumaOf), in one pass of the frame that also
// finds its range. Both planes must have the frame's sides. False when interrupted.
bool lumaPlaneOf(EffectFrame& frame, const FramePlanes& rgb, const FramePlanes& luma, Range& range);

// The blue and the red chroma of one colour as the toolkit's own YCbCr conversion gives them (its factors in
// 256ths, which toYCbCr does not use), cut to 0 ... 255.
inline float toolkitBlueChromaOf(float r, float g, float b)
{
    const float chroma = (-38 * r - 74 * g + 112 * b + 128) / 256 + 128;
    return chroma < 0.0f ? 0.0f : (chroma > 255.0f ? 255.0f : chroma);
}
inline float toolkitRedChromaOf(float r, float g, float b)
{
    const float chroma = (112 * r - 94 * g - 18 * b + 128) / 256 + 128;
    return chroma < 0.0f ? 0.0f : (chroma > 255.0f ? 255.0f : chroma);
}

// Hue shifted by degrees, saturation and lightness each scaled by 1 + change and held within 0 ... 1;
// changes of about 0 are left out, so that only the round trip through HSL remains.
void adjustHSL(ToolkitImage& image, double hueShift, double saturationChange, double lightnessChange);

// Makes the colour white: channel c scaled by 255 / component c, the result stretched to 0 ... 255, and
// every pixel given back the HSL lightness it had. A component below 1 counts as 1, so that no factor is
// infinite.
void whiteBalance(ToolkitImage& image, double red, double green, double blue);

// Filters by the colour: channel c scaled by component c / 255, and every pixel given back the HSL
// lightness it had.
ToolkitImage& colorFilter(ToolkitImage& image, double red, double green, double blue);

} // namespace NImage
