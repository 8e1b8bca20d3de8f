/*
 * Recolours the picture through a 256-entry HSV palette looked up by luma. The luma goes into a
 * plane of its own, its range is settled for the whole picture, and a last pass over the rows
 * turns each luma into a palette index and overwrites the pixel's three channels.
 */
#include "ImageEffect/OImageSolarize.h"

#include "ImageEffect/ColourRoutines.h"
#include "ImageEffect/EffectFrame.h"

#include <algorithm>

namespace NImage {

ZAVREK_DEFINE_EFFECT(OImageSolarize, "MImageFilter", OImageSolarize_PARAMETERS,
                     EffectDefinition::effect(type, "Solarize", "Solarize");)

bool OImageSolarize::doExecute(const TaskShared& task)
{
    return runFrame(*this, task, FrameLayout::colour(), [&](EffectFrame& frame) {
        const Params p = readParameters(task);
        FramePlanes& rgb = frame.picture();
        FramePlanes tone = frame.newPlanes(1);
        Range range;
        if (!lumaPlaneOf(frame, rgb, tone, range))
            return false;
        frame.wholeRange(range);
        // The luma stretched onto 0 … threshold, a flat one to the lower end, as the toolkit stretches.
        const auto top = static_cast<float>(p.Threshold * 255.0);
        const float low = std::min(0.0f, top);
        const float high = std::max(0.0f, top);
        const float span = range.high - range.low;
        const auto& palette = ToolkitImage::HSV_LUT256();
        return frame.rowsOf(rgb, [&](const RowSpan& row) {
            const float* luma = tone.row(0, row.y);
            for (int i = 0; i < row.width; ++i) {
                // With Threshold at 0.5 the upper end is 127.5, so a luma halfway through the
                // range gives 63.75 and entry 63. A span of 0 would divide by zero, hence the
                // fixed lower end.
                const float index = span > 0.0f ? (luma[i] - range.low) / span * (high - low) + low : low;
                // The brightest pixels take the palette's last entry, not one past it.
                const int entry = index > 0.0f ? static_cast<int>(index) : 0;
                for (int c = 0; c < 3; ++c)
                    row[c][i] = entry < 256 ? float(palette(entry, 0, 0, c)) : 0.0f;
            }
        });
    });
}

} // namespace NImage
