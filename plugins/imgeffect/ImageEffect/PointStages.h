#pragma once

// The point stages that effects hand to EffectFrame::points: each changes every sample of a row span on its
// own, without reading its neighbours, and knows when it would change nothing, so that the frame leaves it
// out. Their loops run over contiguous floats with no call per sample.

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
// about it. Neutral at a contrast of about zero, where the curve differs from the identity by less than the
// golden tolerance.
class ContrastStage
{
public:
    // contrast as the effect's parameter gives it, with its declared maximum (which sets the squeeze).
    ContrastStage(double contrast, double maximum, double midpoint);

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

} // namespace NImage
