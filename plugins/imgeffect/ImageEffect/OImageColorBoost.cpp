/*
 * Scales each channel by the logarithm of its ratio to the pixel's mean, so channels above the
 * mean gain on those below it, then stretches the whole result to 0 to 255.
 */
#include "ImageEffect/OImageColorBoost.h"

#include "ImageEffect/EffectFrame.h"
#include "ImageEffect/PointStages.h"
#include <algorithm>
#include <cmath>

namespace NImage {

ZAVREK_DEFINE_EFFECT(OImageColorBoost, "MImageFilter", OImageColorBoost_PARAMETERS,
                     EffectDefinition::effect(type, "Color Boost", "Color Boost");)

bool OImageColorBoost::readsWholeFigures(const TaskShared& task)
{
    // Has to match the early return in doExecute: with no Amount there is no stretch, so no range
    // is needed.
    return !aboutZero(readParameters(task).Amount);
}

bool OImageColorBoost::doExecute(const TaskShared& task)
{
    return runFrame(*this, task, FrameLayout::colour(), [&](EffectFrame& frame) {
        const Params p = readParameters(task);
        const double amount = p.Amount;
        if (aboutZero(amount))
            return true;
        const auto share = static_cast<float>(amount);
        const auto kept = static_cast<float>(1.0 - amount);
        const auto boost = [share, kept](const RowSpan& row) {
            float* const red = row[0];
            float* const green = row[1];
            float* const blue = row[2];
            for (int i = 0; i < row.width; ++i) {
                // The sum is taken before any channel is overwritten, so all three are measured
                // against the same mean. The small addition keeps a black pixel from dividing by
                // zero.
                const float sum = green[i] + red[i] + blue[i];
                const auto mean = static_cast<float>(double(sum) / 3.0 + 0.000001);
                for (float* value : {red + i, green + i, blue + i}) {
                    const float v = *value;
                    // Values below 0, left by an earlier effect, are not boosted: no logarithm of a ratio
                    // below 1.
                    const float ratio = std::max(1.0f, v / mean + 1.0f);
                    *value = std::log(ratio) * (v * share) + v * kept;
                }
            }
        };
        Range boosted;
        if (!frame.rowsWithRange(frame.picture(), boosted, boost))
            return false;
        frame.wholeRange(boosted);
        Range full;
        full.add(0.0f);
        full.add(255.0f);
        return frame.points(StretchStage{boosted, full});
    });
}

} // namespace NImage
