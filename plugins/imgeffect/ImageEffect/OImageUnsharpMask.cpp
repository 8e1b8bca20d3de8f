#include "ImageEffect/OImageUnsharpMask.h"

#include "ImageEffect/EffectFrame.h"
#include "ImageEffect/PixelRoutines.h"
#include "ImageEffect/PointStages.h"

#include <algorithm>

namespace NImage {

ZAVREK_DEFINE_EFFECT(OImageUnsharpMask, "MImageFilter", OImageUnsharpMask_PARAMETERS,
                     EffectDefinition::effect(type, "Unsharp Mask", "Unsharp Mask");)

bool OImageUnsharpMask::doExecute(const TaskShared& task)
{
    return runFrame(*this, task, FrameLayout::everyChannel(), [&](EffectFrame& frame) {
        const Params p = readParameters(task);
        // Pixels of the processed frame, not a share of its width.
        const auto sigma = static_cast<float>(p.Radius * 100.0);
        const auto amount = static_cast<float>(p.Sharpness * 10.0);
        if (!(amount > 0.0f))
            return true;
        FramePlanes& picture = frame.picture();
        FramePlanes blurred = frame.newPlanes();
        // The sharpened values stay within the range the picture had.
        Range range;
        const auto copy = [&](const RowSpan& row) {
            for (int c = 0; c < row.count; ++c)
                std::copy(row[c], row[c] + row.width, blurred.row(c, row.y));
        };
        if (!frame.rowsWithRange(picture, range, copy) || !frame.blur(blurred, sigma))
            return false;
        const float lo = range.low;
        const float hi = range.high;
        return frame.rowsOf(picture, [&](const RowSpan& row) {
            for (int c = 0; c < row.count; ++c) {
                const float* b = blurred.row(c, row.y);
                float* values = row[c];
                for (int i = 0; i < row.width; ++i)
                    values[i] = std::min(hi, std::max(lo, values[i] - (b[i] - values[i]) * amount));
            }
        });
    });
}

} // namespace NImage
