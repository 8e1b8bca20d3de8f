#include "ImageEffect/OImageAutoLevels.h"

#include "Core/WideVectors.h"
#include "ImageEffect/ColourRoutines.h"
#include "ImageEffect/EffectFrame.h"
#include "ImageEffect/LaneSelect.h"
#include "ImageEffect/PointStages.h"
#include "ImageEffect/RowSums.h"
#include "ImageEffect/SinglePower.h"

#include <algorithm>
#include <cmath>

namespace NImage {

ZAVREK_DEFINE_EFFECT(OImageAutoLevels, "MImageFilter", OImageAutoLevels_PARAMETERS,
                     EffectDefinition::effect(type, "Auto Levels", "Auto Levels");)

namespace {

// What the first pass finds in a row: the range of its colour values and of the toolkit's YCbCr of its
// colours (each channel cut to 0 ... 255), and the sum of its luma. Eight pixels side by side in lanes of
// their own, folded after the row: a running extremum or sum is a chain of dependent steps that the compiler
// may not split into lanes itself, as that reorders them. The luma sums are in double: the lumas of a
// picture within 0 ... 255 lie in 16 ... 255, multiples of 2^-19, and add up exactly in any order over rows
// of up to 2^26 pixels; beyond that the fold takes the lanes in one fixed order, so that a row's sum depends
// on its samples alone.
constexpr int Lanes = 8;

struct RowMeasure
{
    float colourLow[Lanes];
    float colourHigh[Lanes];
    float ycbcrLow[Lanes];
    float ycbcrHigh[Lanes];
    double luma[Lanes];
};

// The extrema as selects through masks: a plain conditional here is what keeps the loop scalar.
ZAVREK_WIDE_INLINE void extend(float value, float& low, float& high)
{
    low = laneSelect(value < low, value, low);
    high = laneSelect(value > high, value, high);
}

ZAVREK_WIDE_INLINE void measureLane(RowMeasure& m, int j, float r, float g, float b)
{
    extend(r, m.colourLow[j], m.colourHigh[j]);
    extend(g, m.colourLow[j], m.colourHigh[j]);
    extend(b, m.colourLow[j], m.colourHigh[j]);
    const float y = lumaOf(r, g, b);
    extend(y, m.ycbcrLow[j], m.ycbcrHigh[j]);
    extend(toolkitBlueChromaOf(r, g, b), m.ycbcrLow[j], m.ycbcrHigh[j]);
    extend(toolkitRedChromaOf(r, g, b), m.ycbcrLow[j], m.ycbcrHigh[j]);
    m.luma[j] += double(y);
}

// The lanes live in a copy of the measure on the stack, which the row's pointers cannot alias.
ZAVREK_WIDE_INLINE void measureRow(const float* __restrict red, const float* __restrict green,
                                   const float* __restrict blue, int count, RowMeasure& measure)
{
    RowMeasure m = measure;
    int i = 0;
    for (; i + Lanes <= count; i += Lanes)
        for (int j = 0; j < Lanes; ++j)
            measureLane(m, j, red[i + j], green[i + j], blue[i + j]);
    for (int j = 0; i + j < count; ++j)
        measureLane(m, j, red[i + j], green[i + j], blue[i + j]);
    measure = m;
}

ZAVREK_WIDE_INLINE void measureSpan(const RowSpan& row, RowMeasure& m)
{
    measureRow(row[0], row[1], row[2], row.width, m);
}

ZAVREK_WIDE_FORMS(measureOnThisProcessor, measureSpan, (const RowSpan& row, RowMeasure& m), (row, m))

struct LevelRanges
{
    Range colour;
    Range ycbcr;
};

// The range and the luma sum of one row, the ranges added to the band's.
double measure(const RowSpan& row, LevelRanges& ranges)
{
    RowMeasure m;
    for (int j = 0; j < Lanes; ++j) {
        m.colourLow[j] = ranges.colour.low;
        m.colourHigh[j] = ranges.colour.high;
        m.ycbcrLow[j] = ranges.ycbcr.low;
        m.ycbcrHigh[j] = ranges.ycbcr.high;
        m.luma[j] = 0.0;
    }
    measureOnThisProcessor(row, m);
    for (int j = 0; j < Lanes; ++j) {
        ranges.colour.add(Range{m.colourLow[j], m.colourHigh[j]});
        ranges.ycbcr.add(Range{m.ycbcrLow[j], m.ycbcrHigh[j]});
    }
    return ((m.luma[0] + m.luma[1]) + (m.luma[2] + m.luma[3])) +
           ((m.luma[4] + m.luma[5]) + (m.luma[6] + m.luma[7]));
}

// The mapping of the second pass as plain values: the values stretched from the colour range onto 0 ... 1
// (all 0 where the range has no span), raised, and stretched from 0 ... 1 onto the target, in one loop
// compiled twice (Core/WideVectors.h). The stretches are the stretch stages' operations less those that
// change nothing here (a division by the span 1 of 0 ... 1, an addition of its low end 0); a neutral one is
// the identity, a division by 1 or a multiplication by 1 and addition of 0.
struct Levels
{
    float low = 0.0f;
    float span = 1.0f;
    bool flat = false;
    float exponent = 1.0f;
    // An exponent of exactly 1 raises nothing: the identity, not the power's near-identity.
    bool raise = false;
    float width = 1.0f;
    float to = 0.0f;

    Levels(const StretchStage& down, float raisedTo, const StretchStage& up) : exponent(raisedTo)
    {
        if (!down.isNeutral()) {
            low = down.from.low;
            span = down.from.high - down.from.low;
            flat = !(span > 0.0f);
        }
        raise = exponent != 1.0f;
        if (!up.isNeutral()) {
            width = up.to.high - up.to.low;
            to = up.to.low;
        }
    }
};

ZAVREK_WIDE_INLINE void levelRow(const Levels& l, float* __restrict values, int count)
{
    const float low = l.low, span = l.span, exponent = l.exponent, width = l.width, to = l.to;
    const bool flat = l.flat, raise = l.raise;
    for (int i = 0; i < count; ++i) {
        float v = laneSelect(flat, 0.0f, (values[i] - low) / span);
        v = laneSelect(raise, singlePower(v, exponent), v);
        values[i] = v * width + to;
    }
}

ZAVREK_WIDE_FORMS(levelOnThisProcessor, levelRow, (const Levels& l, float* values, int count),
                  (l, values, count))

struct LevelsStage
{
    Levels levels;

    bool isNeutral() const { return false; }
    void apply(const RowSpan& row) const
    {
        for (int c = 0; c < row.count; ++c)
            levelOnThisProcessor(levels, row[c], row.width);
    }
};

} // namespace

bool OImageAutoLevels::doExecute(const TaskShared& task)
{
    return runFrame(*this, task, FrameLayout::colour(), [&](EffectFrame& frame) {
        const Params p = readParameters(task);
        // A mid range of 0 or 1 would make the gamma 0 or infinite.
        const double midRange = std::clamp(p.MidRange, 0.01, 0.99);
        FramePlanes& rgb = frame.picture();
        // Each row's luma sum kept apart and added up row after row, so that the mean does not depend on
        // the bands.
        RowSums sums(rgb.height(), 1);
        LevelRanges ranges;
        if (!frame.reduceRows(
                rgb, LevelRanges(), ranges,
                [&](const RowSpan& row, LevelRanges& partial) { sums.put(row.y, 0, measure(row, partial)); },
                [](LevelRanges& total, const LevelRanges& partial) {
                    total.colour.add(partial.colour);
                    total.ycbcr.add(partial.ycbcr);
                }))
            return false;
        auto meanLuma = static_cast<float>(sums.mean(0, double(rgb.width()) * double(rgb.height())));
        frame.wholeRange(ranges.colour);
        frame.wholeRange(ranges.ycbcr);
        frame.wholeValue(meanLuma);
        float gamma = static_cast<float>(std::log(double(meanLuma) / 255.0) / std::log(midRange));
        // A black frame has no mean to move.
        if (!std::isfinite(gamma) || !(gamma > 0.0f))
            gamma = 1.0f;
        // The colours stretched to 0 … 1, raised to 1 / gamma and spread over the range of the YCbCr
        // channels; the raised values span 0 … 1 again but on a flat picture, which becomes the low end.
        Range unit;
        unit.add(0.0f);
        unit.add(1.0f);
        const Range& target = ranges.ycbcr;
        const bool ownRange = aboutZero(double(target.low)) && aboutZero(double(target.high));
        const LevelsStage stage{Levels(StretchStage{ranges.colour, unit}, 1.0f / gamma,
                                       StretchStage{unit, ownRange ? ranges.colour : target})};
        return frame.points(stage);
    });
}

} // namespace NImage
