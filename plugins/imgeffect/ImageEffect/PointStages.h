#pragma once

// The point stages that effects hand to EffectFrame::points: each changes every sample of a row span on its
// own, without reading its neighbours, and knows when it would change nothing, so that the frame leaves it
// out. Their loops run over contiguous floats with no call per sample.

#include "Core/WideVectors.h"
#include "ImageEffect/ColourRoutines.h"
#include "ImageEffect/EffectFrame.h"
#include "ImageEffect/FramePlanes.h"

#include <vector>

namespace NImage {

// The range from the smaller to the larger of the two values.
inline Range spanning(float a, float b)
{
    Range range;
    range.add(a);
    range.add(b);
    return range;
}

// v + amount, then clamped to 0 … 255; neutral at an amount of about zero (what it adds stays below the
// golden tolerance then).
struct AddClampStage
{
    float amount = 0.0f;
    bool neutral = true;

    bool isNeutral() const { return neutral; }
    void apply(const RowSpan& row) const;
};

// The brightness of the brightness and contrast effect: brightness in percent of the range.
AddClampStage brightnessStage(double percent);

// v × factor, then clamped to 0 … 255; neutral at a factor of exactly 1.
struct ScaleClampStage
{
    float factor = 1.0f;

    bool isNeutral() const { return factor == 1.0f; }
    void apply(const RowSpan& row) const;
};

// v + offset, then clamped to 0 … 255; neutral at an offset of exactly 0.
struct OffsetClampStage
{
    float offset = 0.0f;

    bool isNeutral() const { return offset == 0.0f; }
    void apply(const RowSpan& row) const;
};

// The sigmoidal contrast of the brightness and contrast effect, then clamped to 0 … 255: a raise along the
// logistic curve through the midpoint, from a table of the curve in double precision read with linear
// interpolation (within 1e-5 of the range of the curve at any gain), or a squeeze of the range
// about it.
class ContrastStage
{
public:
    // How a contrast of about zero is taken.
    enum class AboutZero {
        // As no change, as the contrast routine takes it.
        Skipped,
        // Like any other: a contrast of 0 raises with a gain of 0.1, which about a midpoint of 0.5 moves no
        // value by a ten-thousandth of the range but about 0 or 1 by three. The stage is neutral only where
        // its curve keeps every value of 0 … 255 within a ten-thousandth of the range.
        Curved,
    };

    // contrast as the effect's parameter gives it, with its declared maximum (which sets the squeeze).
    ContrastStage(double contrast, double maximum, double midpoint, AboutZero aboutZero = AboutZero::Skipped);

    bool isNeutral() const { return m_neutral; }
    void apply(const RowSpan& row) const;

private:
    bool m_neutral = true;
    bool m_raise = false;
    float m_range = 0.0f;
    float m_low = 0.0f;
    std::vector<float> m_table;
};

// The values stretched linearly from the range from onto the range to (what the toolkit's normalisation
// does): constant values become to.low; neutral when the ranges are the same or either is empty.
struct StretchStage
{
    Range from;
    Range to;

    bool isNeutral() const
    {
        return from.empty() || to.empty() || (from.low == to.low && from.high == to.high);
    }
    void apply(const RowSpan& row) const;
};

// The toolkit's uniform quantisation that keeps the range: each value becomes the lowest of the levels equal
// steps of the range it falls in, in the toolkit's own order of operations; neutral on a range of no span.
struct QuantizeStage
{
    Range range;
    unsigned levels = 1;

    bool isNeutral() const { return !(range.high - range.low > 0.0f) || levels == 0; }
    void apply(const RowSpan& row) const;
};

// The values stretched from their range onto 0 … 1, raised to 1 / gamma and stretched back: neutral at a
// gamma of exactly 1 or on an empty range.
struct GammaStage
{
    float gamma = 1.0f;
    Range range;

    bool isNeutral() const { return gamma == 1.0f || range.empty(); }
    void apply(const RowSpan& row) const;
};

// reference − v, never neutral.
struct ReflectStage
{
    float reference = 0.0f;

    bool isNeutral() const { return false; }
    void apply(const RowSpan& row) const;
};

// Through HSL and back (ColourRoutines.h) with the hue turned by degrees and the saturation and lightness
// each scaled by 1 + change and held within 0 ... 1, a change of about 0 left out (that channel then keeps
// what the way in gave it, unheld); on the colour of planes 0 to 2. Neutral when all three are about 0,
// though apply still makes the round trip.
class HSLStage
{
public:
    HSLStage(double hueShift, double saturationChange, double lightnessChange);

    bool isNeutral() const { return m_neutral; }
    void apply(const RowSpan& row) const;
    // The same on count pixels of three planes.
    void apply(float* red, float* green, float* blue, int count) const;

    // The change between the way into HSL and the way back, as plain values.
    struct Change
    {
        double hueShift = 0.0;
        double saturationFactor = 1.0;
        double lightnessFactor = 1.0;
        float saturationLow = 0.0f;
        float saturationHigh = 1.0f;
        float lightnessLow = 0.0f;
        float lightnessHigh = 1.0f;

        // The turn and the scalings in double, which costs a conversion of the lanes and gives the floats
        // of the same steps on a whole picture through the toolkit (toHSL, the channel scaled, fromHSL).
        ZAVREK_WIDE_INLINE void operator()(float& hue, float& saturation, float& lightness) const
        {
            hue = static_cast<float>(double(hue) + hueShift);
            saturation = HSL::cut(static_cast<float>(double(saturation) * saturationFactor), saturationLow,
                                  saturationHigh);
            lightness = HSL::cut(static_cast<float>(double(lightness) * lightnessFactor), lightnessLow,
                                 lightnessHigh);
        }
    };

private:
    bool m_neutral = true;
    Change m_change;
};

} // namespace NImage
