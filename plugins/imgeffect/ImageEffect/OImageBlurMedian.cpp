/*
 * Filters the picture into separate planes, puts them in its place and stretches the values back
 * onto their former range, with sideOf giving the margin, the whole-figures answer and the filter
 * one common side.
 */
#include "ImageEffect/OImageBlurMedian.h"

#include "ImageEffect/EffectFrame.h"
#include "ImageEffect/PixelRoutines.h"
#include "ImageEffect/PointStages.h"

#include <algorithm>

namespace NImage {

ZAVREK_DEFINE_EFFECT(OImageBlurMedian, "MImageFilter", OImageBlurMedian_PARAMETERS,
                     EffectDefinition::effect(type, "Median Blur", "Blur using a median filter");)

namespace {

int sideOf(const OImageBlurMedian::Params& p)
{
    // Negative sizes become 0, and the cap of 1e9 keeps the cast within int.
    return static_cast<int>(std::min(1e9f, std::max(0.0f, static_cast<float>(p.FilterSize))));
}

} // namespace

int OImageBlurMedian::regionMargin(const TaskShared& task, const NCore::PixelRect&)
{
    const int side = sideOf(readParameters(task));
    // A box of side 1 holds the pixel alone, so it needs no margin either.
    return side <= 1 ? 0 : side;
}

bool OImageBlurMedian::readsWholeFigures(const TaskShared& task)
{
    return sideOf(readParameters(task)) > 1;
}

bool OImageBlurMedian::doExecute(const TaskShared& task)
{
    return runFrame(*this, task, FrameLayout::everyChannel(), [&](EffectFrame& frame) {
        const Params p = readParameters(task);
        const int side = sideOf(p);
        if (side <= 1)
            return true;
        // Each median needs its neighbours still unfiltered, so the result goes into planes of its
        // own.
        FramePlanes filtered = frame.newPlanes();
        Range before;
        Range after;
        // The filtered picture keeps the range of values it had.
        if (!frame.median(frame.picture(), filtered, side, &before, &after) ||
            !frame.replacePicture(filtered))
            return false;
        frame.wholeRange(before);
        frame.wholeRange(after);
        return frame.points(StretchStage{after, before});
    });
}

} // namespace NImage
