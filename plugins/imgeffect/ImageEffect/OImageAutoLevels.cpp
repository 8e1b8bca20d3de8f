#include "ImageEffect/OImageAutoLevels.h"

#include "ImageEffect/ColourRoutines.h"
#include "ImageEffect/EffectFrame.h"
#include "ImageEffect/PointStages.h"
#include "ImageEffect/RowSums.h"

#include <algorithm>
#include <cmath>

namespace NImage {

ZAVREK_DEFINE_EFFECT(OImageAutoLevels, "MImageFilter", OImageAutoLevels_PARAMETERS,
                     EffectDefinition::effect(type, "Auto Levels", "Auto Levels");)

namespace {

// The toolkit's YCbCr of one colour, each channel cut to 0 … 255, for its range.
void addYCbCr(float r, float g, float b, Range& range)
{
    range.add(lumaOf(r, g, b));
    range.add(toolkitBlueChromaOf(r, g, b));
    range.add(toolkitRedChromaOf(r, g, b));
}

struct LevelRanges
{
    Range colour;
    Range ycbcr;
};

} // namespace

bool OImageAutoLevels::doExecute(const TaskShared& task)
{
    return runFrame(*this, task, FrameLayout::colour(), [&](EffectFrame& frame) {
        const Params p = readParameters(task);
        // A mid range of 0 or 1 would make the gamma 0 or infinite.
        const double midRange = std::clamp(p.MidRange, 0.01, 0.99);
        FramePlanes& rgb = frame.picture();
        RowSums sums(rgb.height(), 1);
        LevelRanges ranges;
        if (!frame.reduceRows(
                rgb, LevelRanges(), ranges,
                [&](const RowSpan& row, LevelRanges& partial) {
                    for (int c = 0; c < 3; ++c)
                        partial.colour.add(row[c], row.width);
                    for (int i = 0; i < row.width; ++i)
                        addYCbCr(row[0][i], row[1][i], row[2][i], partial.ycbcr);
                    sums.setLuma(row.y, 0, row);
                },
                [](LevelRanges& total, const LevelRanges& partial) {
                    total.colour.add(partial.colour);
                    total.ycbcr.add(partial.ycbcr);
                }))
            return false;
        const auto meanLuma = static_cast<float>(sums.mean(0, double(rgb.width()) * double(rgb.height())));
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
        const StretchStage down{ranges.colour, unit};
        const StretchStage up{unit, ownRange ? ranges.colour : target};
        const float exponent = 1.0f / gamma;
        return frame.rowsOf(rgb, [&](const RowSpan& row) {
            if (!down.isNeutral())
                down.apply(row);
            forEachSample(row, [exponent](float v) { return std::pow(v, exponent); });
            if (!up.isNeutral())
                up.apply(row);
        });
    });
}

} // namespace NImage
