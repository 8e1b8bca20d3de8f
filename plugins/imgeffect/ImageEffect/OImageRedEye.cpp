/*
 * Finds pixels whose red chroma is high, turns them into a soft mask and pulls that chroma towards
 * neutral, leaving luma and blue chroma as they are. The mask passes through one plane in order:
 * hard 0 or 1, blur, stretch, inversion into a factor. Each pass hands the range it measured to
 * the next. The frame stays RGB and is converted one row at a time, once to detect and once to
 * correct.
 */
#include "ImageEffect/OImageRedEye.h"

#include "ImageEffect/ColourRoutines.h"
#include "ImageEffect/EffectFrame.h"
#include "ImageEffect/PointStages.h"

#include <algorithm>
#include <cmath>
#include <cstddef>

namespace NImage {

ZAVREK_DEFINE_EFFECT(OImageRedEye, "MImageFilter", OImageRedEye_PARAMETERS,
                     EffectDefinition::unversionedEffect(type, "Red Eye", "Red Eye");)

namespace {

// The row of the planes as a toolkit picture of one row, converted to YCbCr.
ToolkitImage rowInYCbCr(const FramePlanes& rgb, int y)
{
    const auto width = static_cast<std::size_t>(rgb.width());
    ToolkitImage row(static_cast<unsigned>(rgb.width()), 1, 1, 3);
    for (int c = 0; c < 3; ++c)
        std::copy(rgb.row(c, y), rgb.row(c, y) + width, row.data(0, 0, 0, c));
    toYCbCr(row);
    return row;
}

} // namespace

bool OImageRedEye::doExecute(const TaskShared& task)
{
    return runFrame(*this, task, FrameLayout::colour(), [&](EffectFrame& frame) {
        const Params p = readParameters(task);
        // Threshold counts from the neutral chroma 128: 0.2 gives 51, so a pixel is red from a
        // chroma of 179 upwards.
        const auto threshold = static_cast<float>(p.Threshold * 255.0);
        const double smoothness = p.Smoothness;
        FramePlanes& rgb = frame.picture();
        // The red chroma about its middle, where it reaches the threshold.
        FramePlanes mask = frame.newPlanes(1);
        Range range;
        if (!frame.rowsWithRange(mask, range, [&](const RowSpan& row) {
                const ToolkitImage ycbcr = rowInYCbCr(rgb, row.y);
                const float* chroma = ycbcr.data(0, 0, 0, 2);
                for (int i = 0; i < row.width; ++i)
                    row[0][i] = chroma[i] - 128.0f >= threshold ? 1.0f : 0.0f;
            }))
            return false;
        // A frame without red areas keeps its colours, not even the round trip touches them.
        if (!(range.high > 0.0f))
            return true;
        // Pixels of the processed frame, not a share of its width.
        if (!aboutZero(100.0 * smoothness)) {
            // The blur lowers the peaks and spreads the edges, so the stretch below needs the
            // range measured after it instead of the 0 and 1 found before.
            range = Range();
            if (!frame.blur(mask, static_cast<float>(100.0 * smoothness), nullptr, &range))
                return false;
        }
        const StretchStage unit{range, spanning(0.0f, 1.0f)};
        Range kept;
        if (!frame.rowsWithRange(mask, kept, [&](const RowSpan& row) {
                if (!unit.isNeutral())
                    unit.apply(row);
                // Turns redness into a factor for the chroma: 0 stays at 1 and changes nothing,
                // 0.25 gives 0.5, 1 gives 0. The square root makes faint edges of the mask count
                // more.
                forEachSample(row, [](float m) { return 1.0f - std::sqrt(std::max(0.0f, m)); });
            }))
            return false;
        // The reddest spot ends at Attenuation and the least red at 1, so Attenuation is the share
        // of red chroma that remains at the peak.
        const StretchStage attenuate{kept, spanning(static_cast<float>(p.Attenuation), 1.0f)};
        return frame.rowsOf(mask, [&](const RowSpan& row) {
            if (!attenuate.isNeutral())
                attenuate.apply(row);
            ToolkitImage ycbcr = rowInYCbCr(rgb, row.y);
            float* chroma = ycbcr.data(0, 0, 0, 2);
            for (int i = 0; i < row.width; ++i) {
                // Scaling works about 128, since scaling the raw value would tint neutral pixels.
                // With a factor of 0.25, 188 becomes 60 * 0.25 + 128 = 143.
                const float centred = chroma[i] - 128.0f;
                const float scaled = centred * row[0][i];
                chroma[i] = scaled + 128.0f;
            }
            fromYCbCr(ycbcr);
            const auto width = static_cast<std::size_t>(row.width);
            for (int c = 0; c < 3; ++c)
                std::copy(ycbcr.data(0, 0, 0, c), ycbcr.data(0, 0, 0, c) + width, rgb.row(c, row.y));
        });
    });
}

} // namespace NImage
