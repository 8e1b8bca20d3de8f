#include "ImageEffect/OImageUnsharpMask.h"

#include "ImageEffect/EffectFrame.h"
#include "ImageEffect/PixelRoutines.h"
#include "ImageEffect/PointStages.h"

#include <algorithm>
#include <atomic>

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

int OImageUnsharpMask::regionMargin(const TaskShared& task, const NCore::PixelRect& frame)
{
    const Params p = readParameters(task);
    // A run that only gathers the range of its part reads no more than the part.
    if (!(amountOf(p) > 0.0f) || EffectFrame::onlyGathers(*this, task))
        return 0;
    return EffectFrame::smoothingReach(sigmaOf(p), std::max(frame.width, frame.height));
}

bool OImageUnsharpMask::readsWholeFigures(const TaskShared& task)
{
    return amountOf(readParameters(task)) > 0.0f;
}

bool OImageUnsharpMask::readsOnlyItsRange(const TaskShared& task)
{
    return readsWholeFigures(task);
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
        // A run that only gathers the picture's range for the whole frame sharpens nothing.
        if (frame.onlyGathers()) {
            Range range;
            if (!frame.rangeOf(picture, range))
                return false;
            frame.wholeRange(range);
            return true;
        }
        // Each plane is blurred on its own, so one plane of scratch serves them all in turn: the blur of a
        // plane is the same alone as beside the others, and a frame needs a quarter of the extra memory.
        FramePlanes blurred = frame.newPlanes(1);
        // The sharpened values stay within the range the picture had.
        Range range;
        // A last plane of one value throughout (the alpha of an opaque picture) is its own blur, so it is
        // sharpened to itself and left as it is; the look for another value goes with the pass that reads
        // the range.
        const int lastPlane = picture.count() - 1;
        const float flat = picture.empty() ? 0.0f : picture.row(lastPlane, 0)[0];
        std::atomic<bool> varies{picture.empty()};
        const auto copyFirst = [&](const RowSpan& row) {
            std::copy(row[0], row[0] + row.width, blurred.row(0, row.y) + row.x);
            if (varies.load(std::memory_order_relaxed))
                return;
            const float* values = row[lastPlane];
            bool same = true;
            for (int i = 0; i < row.width; ++i)
                same &= values[i] == flat;
            if (!same)
                varies.store(true, std::memory_order_relaxed);
        };
        // A part given the whole frame's range (a band of an export, the Fit view at rest) reads none of
        // its own.
        if (frame.figuresGiven(2) ? !frame.rowsOf(picture, copyFirst)
                                  : !frame.rowsWithRange(picture, range, copyFirst))
            return false;
        frame.wholeRange(range);
        const float lo = range.low;
        const float hi = range.high;
        // The plane left as it is lies within the range already.
        const int sharpened = varies.load() || !(flat >= lo && flat <= hi) ? picture.count() : lastPlane;
        for (int c = 0; c < sharpened; ++c) {
            if (!frame.blur(blurred, sigma))
                return false;
            // The next plane goes into the scratch row by row once this one's row is sharpened: a band
            // reads and writes its own rows alone.
            const bool last = c + 1 == sharpened;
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
