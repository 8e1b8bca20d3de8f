/*
 * Turns effect parameters into per-sample arithmetic over row spans. What is costly or needs a
 * decision is settled when a stage is built; apply is const and only reads the stage, writing to
 * the row alone. A caller asks isNeutral before apply: a ContrastStage that turned neutral before
 * its curve was set would write 0 everywhere. The brightness, scale, offset and contrast stages
 * clamp to 0 … 255, while the stretch, quantise, gamma and reflect stages do not.
 */
#include "ImageEffect/PointStages.h"

#include "ImageEffect/EffectFrame.h"
#include "ImageEffect/PixelRoutines.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace NImage {

namespace {

// The number of intervals over 0 … 255, about 16 to each whole value; the table has one entry
// more, the upper end of the last interval.
constexpr int ContrastSteps = 4096;

// A ten-thousandth of the range: a curve that moves no value of 0 … 255 by more is the identity.
constexpr float IdentityTolerance = 255.0f * 1e-4f;

// As in clamped of the pixel routines, the order of the arguments turns a NaN into 0.
float clamp255(float value)
{
    return std::min(255.0f, std::max(0.0f, value));
}

// A value of 0 … 255 mapped linearly onto 255 × [low, low + range].
float squeezed(float range, float low, float v)
{
    return clamp255((range * v / 255.0f + low) * 255.0f);
}

} // namespace

void AddClampStage::apply(const RowSpan& row) const
{
    // The lambda holds a copy, because a float member read through this might alias the samples
    // being written and have to be loaded again for each.
    const float a = amount;
    forEachSample(row, [a](float v) { return clamp255(v + a); });
}

AddClampStage brightnessStage(double percent)
{
    AddClampStage stage;
    stage.neutral = aboutZero(percent);
    // The fraction is rounded to float before it is scaled in double, which fixes the last bits of
    // the amount. 20 percent gives about 51.
    stage.amount = static_cast<float>(double(static_cast<float>(percent / 100.0)) * 255.0);
    return stage;
}

void ScaleClampStage::apply(const RowSpan& row) const
{
    // Leaving the stage out at a factor of 1 leaves out the clamp too, so values outside 0 … 255
    // then pass unchanged.
    const float f = factor;
    forEachSample(row, [f](float v) { return clamp255(v * f); });
}

void OffsetClampStage::apply(const RowSpan& row) const
{
    const float o = offset;
    forEachSample(row, [o](float v) { return clamp255(v + o); });
}

ContrastStage::ContrastStage(double contrast, double maximum, double midpoint, AboutZero aboutZero)
{
    // The parameter hides the function of the same name, hence the qualified call.
    m_neutral = aboutZero == AboutZero::Skipped && NImage::aboutZero(contrast);
    if (m_neutral)
        return;
    const bool curved = aboutZero == AboutZero::Curved;
    const auto b = static_cast<float>(midpoint);
    if (contrast < 0.0) {
        // The strength falls as the contrast grows: with a maximum of 100, -50 gives 2 and -100
        // gives 1, the tighter squeeze. Near 0 it can grow past what a float holds, which the
        // check below takes as no change.
        const auto strength = static_cast<float>(maximum / -contrast);
        float s0 = 0.0f;
        float s1 = 0.0f;
        curveEnds(strength, b, s0, s1);
        if (!std::isfinite(strength) || !std::isfinite(s0) || !std::isfinite(s1)) {
            m_neutral = true;
            return;
        }
        m_range = s1 - s0;
        m_low = s0;
        // The squeeze is linear, so its two ends show its largest shift. With a maximum of 100 and
        // a midpoint of 0.5, a contrast of -5 has a strength of 20 and moves 0 by only 0.012,
        // within the tolerance of 0.0255.
        m_neutral = curved && std::abs(squeezed(m_range, m_low, 0.0f)) <= IdentityTolerance &&
                    std::abs(squeezed(m_range, m_low, 255.0f) - 255.0f) <= IdentityTolerance;
        return;
    }
    float k = 0.0f;
    float s0 = 0.0f;
    float d = 0.0f;
    // Unlike the squeeze, the raise takes the contrast itself as its gain and ignores the maximum.
    if (!raisedCurve(static_cast<float>(contrast), b, k, s0, d)) {
        m_neutral = true;
        return;
    }
    m_raise = true;
    m_table.resize(ContrastSteps + 1);
    // The same formula as in increaseContrast, sampled at u = i / 4096, so a change to one belongs
    // in the other.
    for (int i = 0; i <= ContrastSteps; ++i) {
        const double u = double(i) / double(ContrastSteps);
        const double curve = 1.0 / (1.0 + std::exp(double(k) * (double(b) - u)));
        m_table[static_cast<std::size_t>(i)] =
            clamp255(static_cast<float>((curve - double(s0)) * 255.0 / double(d)));
    }
    // Between two steps of the table both the curve read and the identity are straight.
    m_neutral = curved;
    // Stops at the first entry too far from the straight line, on which entry 2048 would be 127.5.
    for (int i = 0; i <= ContrastSteps && m_neutral; ++i)
        m_neutral = std::abs(double(m_table[static_cast<std::size_t>(i)]) - 255.0 * i / ContrastSteps) <=
                    double(IdentityTolerance);
}

void ContrastStage::apply(const RowSpan& row) const
{
    if (!m_raise) {
        const float range = m_range;
        const float low = m_low;
        forEachSample(row, [range, low](float v) { return squeezed(range, low, v); });
        return;
    }
    const float* const table = m_table.data();
    constexpr float perValue = float(ContrastSteps) / 255.0f;
    for (int c = 0; c < row.count; ++c) {
        float* const values = row[c];
        for (int i = 0; i < row.width; ++i) {
            // Clamped before the conversion to an index, so values outside 0 … 255 read the
            // table's ends and a NaN reads its first entry. A value of 100 gives t = 1606.27: step
            // 1606 and f = 0.27.
            const float t = std::min(float(ContrastSteps), std::max(0.0f, values[i] * perValue));
            // At 255 t is 4096; holding the step at 4095 gives f = 1 and keeps step + 1 on the
            // last entry.
            const int step = std::min(ContrastSteps - 1, static_cast<int>(t));
            const float f = t - float(step);
            values[i] = table[step] + f * (table[step + 1] - table[step]);
        }
    }
}

void StretchStage::apply(const RowSpan& row) const
{
    const float m = from.low;
    const float span = from.high - from.low;
    const float a = to.low;
    const float width = to.high - to.low;
    // A range of one value would divide by 0.
    if (!(span > 0.0f)) {
        forEachSample(row, [a](float) { return a; });
        return;
    }
    // From 50 … 200 onto 0 … 255, 125 becomes 127.5; a value outside the source range is carried
    // on past the target, 230 to 306.
    forEachSample(row, [=](float v) { return (v - m) / span * width + a; });
}

// Needs a span above 0, at least one level and values no lower than the range, since a negative
// float does not convert to unsigned. With 4 levels on 0 … 255, 100 falls in step 1 and becomes
// 63.75.
void QuantizeStage::apply(const RowSpan& row) const
{
    const float m = range.low;
    const float span = range.high - range.low;
    const unsigned n = levels;
    forEachSample(row, [=](float v) {
        const auto step = static_cast<unsigned>((v - m) * n / span);
        // The top of the range would land in step n, one too many: 255 with 4 levels is held at
        // step 3 and becomes 191.25.
        return m + std::min(step, n - 1) * span / n;
    });
}

void GammaStage::apply(const RowSpan& row) const
{
    const float m = range.low;
    const float span = range.high - range.low;
    if (!(span > 0.0f)) {
        forEachSample(row, [m](float) { return m; });
        return;
    }
    const float exponent = 1.0f / gamma;
    // The ends of the range stay put: on 0 … 255 a gamma of 2 takes 64 to about 128. The range has
    // to reach down to the lowest value, as pow gives NaN for a negative base with a fractional
    // exponent.
    forEachSample(row, [=](float v) { return std::pow((v - m) / span, exponent) * span + m; });
}

void ReflectStage::apply(const RowSpan& row) const
{
    const float r = reference;
    forEachSample(row, [r](float v) { return r - v; });
}

HSLStage::HSLStage(double hueShift, double saturationChange, double lightnessChange)
{
    m_neutral = aboutZero(hueShift) && aboutZero(saturationChange) && aboutZero(lightnessChange);
    constexpr float Unbounded = std::numeric_limits<float>::infinity();
    if (!aboutEqual(hueShift, 0.0))
        m_change.hueShift = hueShift;
    // Infinite limits let the cut pass every value, and the factor stays 1. Otherwise the limits
    // stay 0 and 1: a change of 0.5 takes a saturation of 0.8 to 1.2, held at 1.
    if (aboutEqual(1.0 + saturationChange, 1.0)) {
        m_change.saturationLow = -Unbounded;
        m_change.saturationHigh = Unbounded;
    } else {
        m_change.saturationFactor = 1.0 + saturationChange;
    }
    if (aboutEqual(1.0 + lightnessChange, 1.0)) {
        m_change.lightnessLow = -Unbounded;
        m_change.lightnessHigh = Unbounded;
    } else {
        m_change.lightnessFactor = 1.0 + lightnessChange;
    }
}

void HSLStage::apply(const RowSpan& row) const
{
    // A span of fewer than three planes has no colour to turn and is left as it is; a fourth plane
    // is not touched.
    if (row.count >= 3)
        apply(row[0], row[1], row[2], row.width);
}

void HSLStage::apply(float* red, float* green, float* blue, int count) const
{
    HSL::changeRows(m_change, red, green, blue, count);
}

} // namespace NImage
