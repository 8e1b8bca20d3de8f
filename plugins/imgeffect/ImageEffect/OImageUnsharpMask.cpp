#include "ImageEffect/OImageUnsharpMask.h"

#include "ImageEffect/EffectFrame.h"
#include "ImageEffect/PixelRoutines.h"
#include "ImageEffect/PointStages.h"

#include <algorithm>

namespace NImage {

ZAVREK_DEFINE_EFFECT(OImageUnsharpMask, "MImageFilter", OImageUnsharpMask_PARAMETERS,
                     EffectDefinition::effect(type, "Unsharp Mask", "Unsharp Mask");)

namespace {

// Pixels of the processed frame, not a share of its width.
float sigmaOf(const OImageUnsharpMask::Params& p)
{
    return static_cast<float>(p.Radius * 100.0);
}

float amountOf(const OImageUnsharpMask::Params& p)
{
    return static_cast<float>(p.Sharpness * 10.0);
}

} // namespace

int OImageUnsharpMask::regionMargin(const TaskShared& task, const NCore::PixelRect&)
{
    const Params p = readParameters(task);
    return amountOf(p) > 0.0f ? EffectFrame::smoothingReach(sigmaOf(p)) : 0;
}

bool OImageUnsharpMask::readsWholeFigures(const TaskShared& task)
{
    return amountOf(readParameters(task)) > 0.0f;
}

bool OImageUnsharpMask::doExecute(const TaskShared& task)
{
    return runFrame(*this, task, FrameLayout::everyChannel(), [&](EffectFrame& frame) {
        const Params p = readParameters(task);
        const float sigma = sigmaOf(p);
        const float amount = amountOf(p);
        if (!(amount > 0.0f))
            return true;
        FramePlanes& picture = frame.picture();
        // Each plane is blurred on its own, so one plane of scratch serves them all in turn: the blur of a
        // plane is the same alone as beside the others, and a frame needs a quarter of the extra memory.
        FramePlanes blurred = frame.newPlanes(1);
        // The sharpened values stay within the range the picture had.
        Range range;
        const auto copyFirst = [&](const RowSpan& row) {
            std::copy(row[0], row[0] + row.width, blurred.row(0, row.y) + row.x);
        };
        if (!frame.rowsWithRange(picture, range, copyFirst))
            return false;
        frame.wholeRange(range);
        const float lo = range.low;
        const float hi = range.high;
        for (int c = 0; c < picture.count(); ++c) {
            if (!frame.blur(blurred, sigma))
                return false;
            // The next plane goes into the scratch row by row once this one's row is sharpened: a band
            // reads and writes its own rows alone.
            const bool last = c + 1 == picture.count();
            if (!frame.rowsOf(picture, [&](const RowSpan& row) {
                    float* b = blurred.row(0, row.y) + row.x;
                    float* values = row[c];
                    for (int i = 0; i < row.width; ++i)
                        values[i] = std::min(hi, std::max(lo, values[i] - (b[i] - values[i]) * amount));
                    if (!last)
                        std::copy(row[c + 1], row[c + 1] + row.width, b);
                }))
                return false;
        }
        return true;
    });
}

} // namespace NImage
