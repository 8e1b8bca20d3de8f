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

#include "Core/WideVectors.h"
#include "ImageEffect/LaneSelect.h"
#include "Media/Toolkit/ImageToolkit.h"

#include <cmath>
#include <cstddef>
#include <cstdint>
#include <limits>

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

// One pixel of toHSL and of fromHSL, in place, for the row loops of a frame: the toolkit's conversion
// written out operation for operation in single precision, its branches as selects, so that a loop of them
// is vector code in both forms of Core/WideVectors.h. The floats are the toolkit's to the bit: its modulo,
// which it takes in double, rounds once to the same float here (a hue a hair below a whole turn, which it
// rounds up to 6 sextants, gives the colour of 0 in both).
namespace HSL {

// The toolkit's cut: a value at or beyond a bound becomes the bound, no number stays.
ZAVREK_WIDE_INLINE float cut(float value, float low, float high)
{
    return laneSelect(value <= low, low, laneSelect(value >= high, high, value));
}

// Finite, as the toolkit's is_finite asks, with comparisons a loop keeps in lanes.
ZAVREK_WIDE_INLINE bool isFinite(float value)
{
    return std::fabs(value) <= std::numeric_limits<float>::max();
}

// The toolkit's value modulo 6 (the way back's sextant of a hue): what is not finite becomes 0. The whole
// turns are rounded by the float addition of 1.5 · 2^23 and stepped down to the floor, all in float
// operations (a float's conversion to an integer after a select would keep the loop scalar); a sextant
// beyond 2^22 turns is no hue any conversion gives. The turns may be one off where the value is a hair from
// a multiple of 6, so they are taken by a product, not a division: the rest is then within -6 ... 12, exact,
// and one step by 6 brings it into 0 ... 6, rounded once as the toolkit's double rounds it.
ZAVREK_WIDE_INLINE float modulo6(float value)
{
    constexpr float Rounder = 12582912.0f;
    constexpr float Far = 4194304.0f;
    float turns = value * (1.0f / 6.0f);
    turns = laneSelect(turns < -Far, -Far, laneSelect(turns > Far, Far, turns));
    const float nearest = (turns + Rounder) - Rounder;
    const float whole = nearest - laneSelect(nearest > turns, 1.0f, 0.0f);
    float rest = value - 6.0f * whole;
    rest = laneSelect(rest < 0.0f, rest + 6.0f, rest);
    rest = laneSelect(rest >= 6.0f, rest - 6.0f, rest);
    return laneSelect(isFinite(value), rest, 0.0f);
}

// Red, green and blue (any values; cut to 0 ... 255 first) become hue, saturation and lightness, a
// saturation that is not finite (a lightness a float step from 0 or 1 that is neither) 0.
ZAVREK_WIDE_INLINE void fromRGB(float& first, float& second, float& third)
{
    const float r = cut(first, 0.0f, 255.0f);
    const float g = cut(second, 0.0f, 255.0f);
    const float b = cut(third, 0.0f, 255.0f);
    // std::min and std::max in the toolkit's order: a channel that is no number drops out of them unless
    // it is red.
    const float redGreenLow = g < r ? g : r;
    const float smallest = b < redGreenLow ? b : redGreenLow;
    const float redGreenHigh = r < g ? g : r;
    const float largest = redGreenHigh < b ? b : redGreenHigh;
    const float chroma = largest - smallest;
    const bool redTop = largest == r;
    const bool greenTop = largest == g;
    const float quotient = laneSelect(redTop, g - b, laneSelect(greenTop, b - r, r - g)) / chroma;
    const float redSextant =
        laneSelect(isFinite(quotient), laneSelect(quotient < 0.0f, quotient + 6.0f, quotient), 0.0f);
    const float sextant = laneSelect(redTop, redSextant, quotient + (greenTop ? 2.0f : 4.0f));
    const float lightness = 0.5f * (smallest + largest) / 255.0f;
    const float saturation = chroma / (1.0f - std::fabs(2.0f * lightness - 1.0f)) / 255.0f;
    first = 60.0f * laneSelect(chroma == 0.0f, 0.0f, sextant);
    second = laneSelect((lightness == 1.0f) | (lightness == 0.0f) | !isFinite(saturation), 0.0f, saturation);
    third = lightness;
}

// Hue (in degrees, any, taken modulo a turn), saturation and lightness become red, green and blue, cut to
// 0 ... 255.
ZAVREK_WIDE_INLINE void toRGB(float& first, float& second, float& third)
{
    const float hue = modulo6(first / 60.0f);
    const float saturation = second;
    const float lightness = third;
    const float chroma = (1.0f - std::fabs(2.0f * lightness - 1.0f)) * saturation;
    const float halfTurn = hue - 2.0f * static_cast<float>(static_cast<int32_t>(hue * 0.5f));
    const float between = chroma * (1.0f - std::fabs(halfTurn - 1.0f));
    const float low = lightness - chroma / 2.0f;
    const int32_t sextant = static_cast<int32_t>(hue);
    const float red = laneSelect((sextant == 0) | (sextant >= 5), chroma,
                                 laneSelect((sextant == 1) | (sextant == 4), between, 0.0f));
    const float green = laneSelect((sextant == 1) | (sextant == 2), chroma,
                                   laneSelect((sextant == 0) | (sextant == 3), between, 0.0f));
    const float blue = laneSelect((sextant == 3) | (sextant == 4), chroma,
                                  laneSelect((sextant == 2) | (sextant >= 5), between, 0.0f));
    first = cut((red + low) * 255.0f, 0.0f, 255.0f);
    second = cut((green + low) * 255.0f, 0.0f, 255.0f);
    third = cut((blue + low) * 255.0f, 0.0f, 255.0f);
}

// The loop of changeRows below, in its two forms.
template <class Change>
ZAVREK_WIDE_INLINE void changeRowsWith(const Change& change, float* __restrict red, float* __restrict green,
                                       float* __restrict blue, int count)
{
    for (int i = 0; i < count; ++i) {
        float hue = red[i];
        float saturation = green[i];
        float lightness = blue[i];
        fromRGB(hue, saturation, lightness);
        change(hue, saturation, lightness);
        toRGB(hue, saturation, lightness);
        red[i] = hue;
        green[i] = saturation;
        blue[i] = lightness;
    }
}

template <class Change>
void changeRowsBaseline(const Change& change, float* red, float* green, float* blue, int count)
{
    changeRowsWith(change, red, green, blue, count);
}

#ifdef ZAVREK_WIDE_VECTORS
template <class Change>
ZAVREK_WIDE_TARGET void changeRowsWide(const Change& change, float* red, float* green, float* blue, int count)
{
    changeRowsWith(change, red, green, blue, count);
}
#endif

// count pixels of three planes through HSL, the change and back, in one loop of selects compiled twice
// (Core/WideVectors.h). The change is an object whose call operator, marked ZAVREK_WIDE_INLINE so that both
// forms take it in, changes hue, saturation and lightness in place without a branch; it holds the
// parameters as plain values.
template <class Change>
void changeRows(const Change& change, float* red, float* green, float* blue, int count)
{
#ifdef ZAVREK_WIDE_VECTORS
    if (NCore::WideVectors::available())
        return changeRowsWide(change, red, green, blue, count);
#endif
    changeRowsBaseline(change, red, green, blue, count);
}

} // namespace HSL

// A plane of a function of each pixel's colour (float(float r, float g, float b)) for a three-channel image;
// empty otherwise.
template <class Function> ToolkitImage colourPlaneOf(const ToolkitImage& image, Function function)
{
    if (!isColourImage(image))
        return ToolkitImage();
    ToolkitImage plane(image.width(), image.height(), image.depth(), 1);
    const float* red = image.data(0, 0, 0, 0);
    const float* green = image.data(0, 0, 0, 1);
    const float* blue = image.data(0, 0, 0, 2);
    float* out = plane.data();
    for (std::size_t n = 0, count = plane.size(); n < count; ++n)
        out[n] = function(red[n], green[n], blue[n]);
    return plane;
}

// The HSL lightness alone (0 ... 1), the toolkit's conversion written out for the one plane, operation for
// operation, so that it is the same to the last bit as that plane of toHSL.
ToolkitImage lightnessPlane(const ToolkitImage& image);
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
// The YCbCr luma of one colour, as the toolkit's YCbCr conversion gives it.
ZAVREK_WIDE_INLINE float lumaOf(float r, float g, float b)
{
    const float luma = (66 * r + 129 * g + 25 * b + 128) / 256 + 16;
    return laneSelect(luma < 0.0f, 0.0f, laneSelect(luma > 255.0f, 255.0f, luma));
}

// Plane 0 of luma becomes the luma of planes 0 to 2 of rgb (lumaOf), in one pass of the frame that also
// finds its range. Both planes must have the frame's sides. False when interrupted.
bool lumaPlaneOf(EffectFrame& frame, const FramePlanes& rgb, const FramePlanes& luma, Range& range);

// The blue and the red chroma of one colour as the toolkit's own YCbCr conversion gives them (its factors in
// 256ths, which toYCbCr does not use), cut to 0 ... 255.
ZAVREK_WIDE_INLINE float toolkitBlueChromaOf(float r, float g, float b)
{
    const float chroma = (-38 * r - 74 * g + 112 * b + 128) / 256 + 128;
    return laneSelect(chroma < 0.0f, 0.0f, laneSelect(chroma > 255.0f, 255.0f, chroma));
}
ZAVREK_WIDE_INLINE float toolkitRedChromaOf(float r, float g, float b)
{
    const float chroma = (112 * r - 94 * g - 18 * b + 128) / 256 + 128;
    return laneSelect(chroma < 0.0f, 0.0f, laneSelect(chroma > 255.0f, 255.0f, chroma));
}

// Filters by the colour: channel c scaled by component c / 255, and every pixel given back the HSL
// lightness it had.
ToolkitImage& colorFilter(ToolkitImage& image, double red, double green, double blue);

} // namespace NImage
