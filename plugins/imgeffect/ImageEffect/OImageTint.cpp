/*
 * Maps the picture's luma through a ramp from black over the chosen colour to white and mixes the
 * result with the picture. The first pass fills the mapped colours and, when blending is on, a
 * weight for each pixel, and gathers the ranges of both. An optional pass changes the contrast of
 * the weights, and the last one stretches weights and colours and mixes. The mapped colours have
 * planes of their own because that mix still needs the picture's values. Separately, a change of
 * the variance type enables or disables the two editors that depend on it.
 */
#include "ImageEffect/OImageTint.h"

#include "ImageEffect/ColourRoutines.h"
#include "ImageEffect/EffectFrame.h"
#include "ImageEffect/GradientMap.h"
#include "ImageEffect/ParameterReactions.h"
#include "ImageEffect/PointStages.h"

#include <algorithm>
#include <string>
#include <vector>

namespace NImage {

ZAVREK_DEFINE_EFFECT(OImageTint, "MImageFilter", OImageTint_PARAMETERS,
                     EffectDefinition::effect(type, "Tint", "Tint");)

bool OImageTint::doParameterChanged(const ParameterShared& parameter, const ContextShared& change)
{
    NProcess::OperationContextShared context;
    if (!acceptsChange(parameter, change, context))
        return false;
    const auto type = getVarianceType();
    // A change of another parameter is accepted as it is; the editors below follow the variance
    // type alone.
    if (!type || parameter != type)
        return true;
    const bool blends = type->getValue(context) != NoBlending;
    if (const auto contrast = getVarianceContrast())
        contrast->setIsEnabledValue(blends);
    if (const auto inverse = getInverseVariance())
        inverse->setIsEnabledValue(blends);
    return true;
}

namespace {

// Partial ranges are gathered separately and merged afterwards, so a field added here needs a line
// in the merge of doExecute too.
struct TintRanges
{
    Range weight;
    Range mapped;
};

} // namespace

bool OImageTint::doExecute(const TaskShared& task)
{
    return runFrame(*this, task, FrameLayout::colour(), [&](EffectFrame& frame) {
        const Params p = readParameters(task);
        const std::vector<NCore::RGBColor> stops = {NCore::RGBColor{0, 0, 0, 255}, p.Color,
                                                    NCore::RGBColor{255, 255, 255, 255}};
        const std::string variance = p.VarianceType.item;
        const double contrast = p.VarianceContrast;
        const bool inverse = p.InverseVariance;
        const auto amount = static_cast<float>(p.Amount);
        // An item other than these two gives 0. The weight then has no planes, which is why its
        // uses below are guarded by kind.
        const int kind = variance == "Lightness" ? 1 : (variance == "Chromiance" ? 2 : 0);
        const int width = frame.width();
        ToolkitImage ramp;
        makeGradientMapRamp(ramp, stops, p.PreserveBrightness, width);
        FramePlanes& rgb = frame.picture();
        FramePlanes weight = kind != 0 ? frame.newPlanes(1) : FramePlanes();
        FramePlanes mapped = frame.newPlanes(3);
        // The weight of each pixel and the ramp's colour of its luma, with their ranges.
        TintRanges ranges;
        if (!frame.reduceRows(
                mapped, TintRanges(), ranges,
                [&](const RowSpan& row, TintRanges& partial) {
                    const float* red = rgb.row(0, row.y);
                    const float* green = rgb.row(1, row.y);
                    const float* blue = rgb.row(2, row.y);
                    if (kind != 0) {
                        float* const out = weight.row(0, row.y);
                        // By lightness a pixel of (51, 102, 204) weighs 204 / 255 = 0.8. The scale
                        // of either weight is not final, as the last pass stretches them to 0 … 1.
                        for (int i = 0; i < row.width; ++i)
                            out[i] = kind == 1 ? std::max(red[i], std::max(green[i], blue[i])) / 255
                                               : (toolkitBlueChromaOf(red[i], green[i], blue[i]) +
                                                  toolkitRedChromaOf(red[i], green[i], blue[i])) /
                                                     2.0f;
                        partial.weight.add(out, row.width);
                    }
                    mapLumaRow(ramp, red, green, blue, row);
                    for (int c = 0; c < 3; ++c)
                        partial.mapped.add(row[c], row.width);
                },
                [](TintRanges& total, const TintRanges& partial) {
                    total.weight.add(partial.weight);
                    total.mapped.add(partial.mapped);
                }))
            return false;
        Range weights = ranges.weight;
        if (kind != 0 && !aboutZero(contrast)) {
            const StretchStage full{weights, spanning(0.0f, 255.0f)};
            // A squeeze, were the contrast below 0, would take the contrast itself as its strength.
            const ContrastStage raise(contrast, contrast * contrast, 0.5);
            // The old range already sits in the stretch above. It is gathered anew because the
            // contrast moves the values, and the later stretch to 0 … 1 has to start from their
            // new ends.
            weights = Range();
            if (!frame.rowsWithRange(weight, weights, [&](const RowSpan& row) {
                    if (!full.isNeutral())
                        full.apply(row);
                    if (!raise.isNeutral())
                        raise.apply(row);
                }))
                return false;
        }
        // Turned over below the largest weight, whose range is then 0 … largest − smallest.
        const float largest = weights.high;
        if (inverse)
            weights = spanning(0.0f, weights.high - weights.low);
        // For weights from 0.2 to 0.8, an inverted 0.35 becomes 0.8 − 0.35 = 0.45, and over the
        // range 0 … 0.6 that gives 0.75.
        const StretchStage unit{weights, spanning(0.0f, 1.0f)};
        // Colours of one value are kept as they are.
        const bool flat = ranges.mapped.low == ranges.mapped.high;
        // One range covers the three mapped channels, so they share the same stretch; a range for
        // each would shift the colours against one another.
        const StretchStage spread{ranges.mapped, spanning(0.0f, 255.0f)};
        return frame.rowsOf(mapped, [&](const RowSpan& row) {
            float* const w = kind != 0 ? weight.row(0, row.y) : nullptr;
            if (w) {
                if (inverse)
                    for (int i = 0; i < row.width; ++i)
                        w[i] = largest - w[i];
                if (!unit.isNeutral())
                    unit.apply(weight.span(0, row.y, row.width));
            }
            if (!flat && !spread.isNeutral())
                spread.apply(row);
            // Without blending w is null, and amount is the one strength handed to the mix.
            mixGradientRow(row, rgb, amount, w);
        });
    });
}

} // namespace NImage
