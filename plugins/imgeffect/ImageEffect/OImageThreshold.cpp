/*
 * Reduces the picture to one tone per pixel, thresholds it and writes the result into all three
 * channels. A hard threshold finishes in one pass over the rows; a soft one leaves its result in
 * the mask, takes the range of that and writes the picture in a second pass. Luminance needs a
 * step beforehand, which fills the mask with luma and finds its range.
 */
#include "ImageEffect/OImageThreshold.h"

#include "ImageEffect/ColourRoutines.h"
#include "ImageEffect/EffectFrame.h"
#include "ImageEffect/PointStages.h"

#include <algorithm>
#include <cstdint>

namespace NImage {

ZAVREK_DEFINE_EFFECT(OImageThreshold, "MImageFilter", OImageThreshold_PARAMETERS,
                     EffectDefinition::unversionedEffect(type, "Threshold", "Threshold");)

int OImageThreshold::regionMargin(const TaskShared& task, const NCore::PixelRect&)
{
    const Params p = readParameters(task);
    // This is the exact opposite of the condition in readsWholeFigures, so a new mode that depends
    // on a range has to change both.
    return !p.SoftThreshold && p.Channel.index != 1 ? 0 : -1;
}

bool OImageThreshold::readsWholeFigures(const TaskShared& task)
{
    const Params p = readParameters(task);
    return p.SoftThreshold || p.Channel.index == 1;
}

bool OImageThreshold::doExecute(const TaskShared& task)
{
    return runFrame(*this, task, FrameLayout::colour(), [&](EffectFrame& frame) {
        const Params p = readParameters(task);
        const uint64_t channel = p.Channel.index;
        const bool invert = p.Invert;
        const bool soft = p.SoftThreshold;
        // Lightness is compared on the parameter's own 0 … 1 scale, the other channels on 0 … 255:
        // a Threshold of 0.5 stays 0.5 for the first and becomes 127.5 for the rest.
        const float t =
            channel == 0 ? static_cast<float>(p.Threshold) : static_cast<float>(p.Threshold) * 255.0f;
        FramePlanes& rgb = frame.picture();
        FramePlanes mask = frame.newPlanes(1);
        // The luma is stretched to the full range before it meets the threshold, so its range comes first.
        StretchStage lumaStretch;
        if (channel == 1) {
            Range luma;
            if (!lumaPlaneOf(frame, rgb, mask, luma))
                return false;
            frame.wholeRange(luma);
            lumaStretch.from = luma;
            lumaStretch.to.add(0.0f);
            lumaStretch.to.add(255.0f);
        }
        const auto write = [&](int y, const float* values, int width) {
            for (int i = 0; i < width; ++i) {
                const float written = (invert ? 1.0f - values[i] : values[i]) * 255.0f;
                for (int c = 0; c < 3; ++c)
                    rgb.row(c, y)[i] = written;
            }
        };
        const auto threshold = [&](const RowSpan& row) {
            float* tone = row[0];
            const float* red = rgb.row(0, row.y);
            const float* green = rgb.row(1, row.y);
            const float* blue = rgb.row(2, row.y);
            switch (channel) {
            case 0:
                for (int i = 0; i < row.width; ++i)
                    tone[i] = lightnessOf(red[i], green[i], blue[i]);
                break;
            case 1:
                // The mask already holds the luma here, so it is stretched in place.
                if (!lumaStretch.isNeutral())
                    lumaStretch.apply(row);
                break;
            case 2:
            case 3:
            case 4:
                std::copy(rgb.row(static_cast<int>(channel - 2), row.y),
                          rgb.row(static_cast<int>(channel - 2), row.y) + row.width, tone);
                break;
            default:
                for (int i = 0; i < row.width; ++i)
                    tone[i] = static_cast<float>(double(red[i] + green[i] + blue[i]) / 3.0);
                break;
            }
            // The toolkit's threshold: a soft one keeps what lies beyond it, a hard one gives 0 or 1.
            for (int i = 0; i < row.width; ++i) {
                const float v = tone[i];
                // With t = 127.5 a tone of 200 gives 72.5 soft and 1 hard, and a tone of 100 gives
                // 0 either way; a tone equal to t gives 0 soft but 1 hard.
                tone[i] = soft ? (v >= t ? v - t : v <= -t ? v + t : 0.0f) : (v >= t ? 1.0f : 0.0f);
            }
            // Writing waits for the whole row of tones, since it overwrites the rgb row they are
            // read from.
            if (!soft)
                write(row.y, tone, row.width);
        };
        if (!soft)
            return frame.rowsOf(mask, threshold);
        // What a soft threshold keeps is stretched to 0 … 1 over the whole picture.
        Range kept;
        if (!frame.rowsWithRange(mask, kept, threshold))
            return false;
        frame.wholeRange(kept);
        StretchStage unit{kept, Range()};
        unit.to.add(0.0f);
        unit.to.add(1.0f);
        return frame.rowsOf(mask, [&](const RowSpan& row) {
            if (!unit.isNeutral())
                unit.apply(row);
            // Inversion happens in write as 1 − value, so it has to follow the stretch: 0.25
            // inverted is written as 191.25.
            write(row.y, row[0], row.width);
        });
    });
}

} // namespace NImage
