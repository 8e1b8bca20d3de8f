/*
 * Builds a one-channel layer from the mean of each pixel's planes, contrasts and blurs it, then
 * screens it back over those planes. The picture is only read until the last pass, so both the
 * mean and the screening reflect the original values themselves. A neutral glow skips the layer
 * and leaves just the reflection and the range to do.
 */
#include "ImageEffect/ScreenGlow.h"

#include "ImageEffect/BlendModes.h"
#include "ImageEffect/PointStages.h"

#include <algorithm>

namespace NImage {

bool layScreenGlow(EffectFrame& frame, const ScreenGlow& glow, const float* reflection, Range* after)
{
    FramePlanes& picture = frame.picture();
    const bool reflect = reflection != nullptr;
    const float reference = reflect ? *reflection : 0.0f;
    if (glow.isNeutral()) {
        if (!reflect && !after)
            return true;
        const ReflectStage flip{reference};
        // Without a reflection this point is reached only when a range is wanted, so the flip
        // never runs with the placeholder reference of 0.
        if (!after)
            return frame.pointsOn(picture, flip);
        return frame.rowsWithRange(picture, *after, [&](const RowSpan& row) {
            if (reflect)
                flip.apply(row);
        });
    }
    FramePlanes grey = frame.newPlanes(1);
    // A negative sharpness (stored, not offered) squeezes the range with the curve of strength −sharpness,
    // which is the stage's squeeze for a maximum of sharpness².
    const auto sharpness = double(glow.sharpness);
    const ContrastStage contrast(sharpness, sharpness * sharpness, 0.5);
    const bool meaned = frame.rowsOf(picture, [&](const RowSpan& row) {
        float* const out = grey.row(0, row.y) + row.x;
        const auto count = static_cast<float>(row.count);
        for (int i = 0; i < row.width; ++i) {
            float sum = 0.0f;
            for (int c = 0; c < row.count; ++c)
                sum += reflect ? reference - row[c][i] : row[c][i];
            out[i] = sum / count;
        }
        if (!contrast.isNeutral())
            contrast.apply(grey.span(row.x, row.y, row.width));
    });
    // The blur reads across rows, so the whole grey plane must be filled and contrasted before it
    // starts.
    if (!meaned || !frame.blur(grey, glow.radius))
        return false;
    const float amount = glow.amount;
    const float opacity = glow.blending;
    const auto screen = [&](const RowSpan& row) {
        const float* const layer = grey.row(0, row.y) + row.x;
        for (int c = 0; c < row.count; ++c) {
            float* const values = row[c];
            for (int i = 0; i < row.width; ++i) {
                // The clamp follows the amount: a layer value of 150 at an amount of 2 gives 300
                // and is held at 255.
                const float s = std::min(255.0f, std::max(0.0f, layer[i] * amount));
                const float d = reflect ? reference - values[i] : values[i];
                values[i] = screenSample(s, d, opacity);
            }
        }
    };
    if (after)
        return frame.rowsWithRange(picture, *after, screen);
    return frame.rowsOf(picture, screen);
}

} // namespace NImage
