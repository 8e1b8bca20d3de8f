/*
 * Turns each pixel's distance from the key colour into a share of alpha to keep, and can recolour
 * what the key left on the rest. One matte plane carries the work: it holds distances, then keep
 * shares that cut the alpha, then spill amounts. The first pass over the rows does the cutting and
 * gathers ranges, and a second, run only for despill, stretches by those ranges and mixes. The
 * ranges need every row, so the passes cannot be merged. A step that reports false ends the effect
 * with false.
 */
#include "ImageEffect/OImageChromaKey.h"

#include "ImageEffect/ColourRoutines.h"
#include "ImageEffect/EffectFrame.h"
#include "ImageEffect/GradientMap.h"
#include "ImageEffect/KeyDistance.h"
#include "ImageEffect/PixelRoutines.h"
#include "ImageEffect/PointStages.h"

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <vector>

namespace NImage {

ZAVREK_DEFINE_EFFECT(OImageChromaKey, "MImageFilter", OImageChromaKey_PARAMETERS,
                     EffectDefinition::effect(type, "Chroma Key", "Chroma Key");)

namespace {

// Ranges found while rows are processed: each partial result gathers its own and the merge step
// joins them, so the row callback never writes to a shared total.
struct SpillRanges
{
    Range spill;
    Range mapped;
};

} // namespace

bool OImageChromaKey::doExecute(const TaskShared& task)
{
    return runFrame(*this, task, FrameLayout::everyChannel(), [&](EffectFrame& frame) {
        const Params p = readParameters(task);
        const NCore::RGBColor key = p.Color;
        const double tolerance = p.Tolerance;
        const double softness = p.Softness;
        const auto falloff = static_cast<float>(p.Falloff);
        const double feather = p.Feather;
        FramePlanes& picture = frame.picture();
        // Despill works on three colour planes, so a picture with fewer only has its alpha cut.
        const bool despill = p.Despill && picture.count() >= 3;
        FramePlanes matte = frame.newPlanes(1);
        Range distances;
        if (!keyDistanceRows(frame, picture, key, "Chromiance", matte, distances))
            return false;
        // Tolerance is a share of the largest distance, cut to a whole number. A largest distance
        // of 200.7 with Tolerance 0.1 gives an edge of 20, and Softness 0.15 then gives a band of
        // (256 - 20) * 0.15 = 35.4.
        const auto edge = static_cast<float>(double(std::trunc(distances.high)) * tolerance);
        const auto band = static_cast<float>((256.0f - edge) * float(softness));
        // How much of the key each whole distance is: all of it up to the edge, then a falling band.
        float table[256] = {};
        for (int i = 0; i < 256 && float(i) <= edge; ++i)
            table[i] = 1.0f;
        // With edge 20, band 35.4 and Falloff 1, distance 30 is step 10 and gets 1 - 10 / 35.4 =
        // 0.72 of the key. A band below 1, as Softness 0 gives, skips the loop, so nothing is
        // divided by zero.
        for (int f = 1; float(f) <= band; ++f) {
            const float position = float(f) + edge;
            if (!(position < 256.0f))
                break;
            table[static_cast<int>(position)] = 1.0f - std::pow(float(f) / band, falloff);
        }
        // The blur has to come before the look-up: it smooths the distances themselves, and the
        // table then shapes the smoothed values.
        if (!aboutZero(10.0 * feather) && !frame.blur(matte, static_cast<float>(10.0 * feather)))
            return false;
        const int width = frame.width();
        ToolkitImage ramp;
        if (despill)
            makeGradientMapRamp(
                ramp, {NCore::RGBColor{0, 0, 0, 255}, p.SpillColor, NCore::RGBColor{255, 255, 255, 255}},
                false, width);
        FramePlanes mapped = despill ? frame.newPlanes(3) : FramePlanes();
        // The matte cuts the alpha; then, where asked, the key's colour is taken out of the colours, and the
        // spill it leaves and the ramp's colour of the new luma are found, with their ranges.
        SpillRanges ranges;
        if (!frame.reduceRows(
                matte, SpillRanges(), ranges,
                [&](const RowSpan& row, SpillRanges& partial) {
                    float* const values = row[0];
                    for (int i = 0; i < row.width; ++i) {
                        // Fractions are dropped, so distances below 1 use entry 0, which is always
                        // full key. Capping at 256 before the conversion keeps large values within
                        // int, and entry 256 stands for past the table, with no key in it.
                        const int entry =
                            values[i] > 0.0f ? static_cast<int>(std::min(values[i], 256.0f)) : 0;
                        values[i] = 1.0f - (entry < 256 ? table[entry] : 0.0f);
                    }
                    // The alpha must be cut here, while the row still holds the keep shares; the
                    // despill below overwrites them.
                    if (frame.hasAlpha()) {
                        float* const alpha = picture.row(picture.count() - 1, row.y);
                        for (int i = 0; i < row.width; ++i)
                            alpha[i] = alpha[i] * values[i];
                    }
                    if (!despill)
                        return;
                    const auto samples = static_cast<std::size_t>(row.width);
                    ToolkitImage colour(static_cast<unsigned>(row.width), 1, 1, 3);
                    for (int c = 0; c < 3; ++c)
                        std::copy(picture.row(c, row.y), picture.row(c, row.y) + samples,
                                  colour.data(0, 0, 0, c));
                    // A shared image over the matte's own row: what is written to spill lands in
                    // values, which is why the range is taken from values afterwards and the
                    // second pass finds the spill in matte.
                    ToolkitImage spill(values, static_cast<unsigned>(row.width), 1, 1, 1, true);
                    spill.fill(0.0f);
                    removeColorSpill(colour, key, false, spill);
                    partial.spill.add(values, row.width);
                    for (int c = 0; c < 3; ++c)
                        std::copy(colour.data(0, 0, 0, c), colour.data(0, 0, 0, c) + samples,
                                  picture.row(c, row.y));
                    const RowSpan out = mapped.span(0, row.y, row.width);
                    mapLumaRow(ramp, colour.data(0, 0, 0, 0), colour.data(0, 0, 0, 1),
                               colour.data(0, 0, 0, 2), out);
                    for (int c = 0; c < 3; ++c)
                        partial.mapped.add(out[c], row.width);
                },
                [](SpillRanges& total, const SpillRanges& partial) {
                    total.spill.add(partial.spill);
                    total.mapped.add(partial.mapped);
                }))
            return false;
        if (!despill)
            return true;
        // Spill becomes a mixing weight from 0 to 1, and the ramp's colours are spread over 0 to
        // 255 before they are mixed in by that weight.
        const StretchStage unit{ranges.spill, spanning(0.0f, 1.0f)};
        // Colours of one value are kept as they are.
        const bool flat = ranges.mapped.low == ranges.mapped.high;
        const StretchStage spread{ranges.mapped, spanning(0.0f, 255.0f)};
        return frame.rowsOf(mapped, [&](const RowSpan& row) {
            if (!unit.isNeutral())
                unit.apply(matte.span(0, row.y, row.width));
            if (!flat && !spread.isNeutral())
                spread.apply(row);
            mixGradientRow(row, picture, 1.0f, matte.row(0, row.y));
        });
    });
}

} // namespace NImage
