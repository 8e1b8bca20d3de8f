/*
 * Smooths the premultiplied picture and stretches it linearly back onto the range it had before,
 * while an Amount of about zero makes the three methods agree on no margin, no whole-picture
 * figures and no pass.
 */
#include "ImageEffect/OImageBlur.h"

#include "ImageEffect/EffectFrame.h"
#include "ImageEffect/PixelRoutines.h"
#include "ImageEffect/PointStages.h"

#include <algorithm>

namespace NImage {

ZAVREK_DEFINE_EFFECT(OImageBlur, "MImageFilter", OImageBlur_PARAMETERS,
                     EffectDefinition::effect(type, "Blur", "Blur");)

int OImageBlur::regionMargin(const TaskShared& task, const NCore::PixelRect& frame)
{
    const Params p = readParameters(task);
    if (aboutZero(p.Amount))
        return 0;
    return EffectFrame::smoothingReach(static_cast<float>(scaleToFrameWidth(*this, task, frame, p.Amount)),
                                       std::max(frame.width, frame.height));
}

bool OImageBlur::readsWholeFigures(const TaskShared& task)
{
    return !aboutZero(readParameters(task).Amount);
}

bool OImageBlur::doExecute(const TaskShared& task)
{
    return runFrame(*this, task, FrameLayout::premultiplied(), [&](EffectFrame& frame) {
        const Params p = readParameters(task);
        if (aboutZero(p.Amount))
            return true;
        const auto sigma = static_cast<float>(scaleToImageWidth(*this, task, p.Amount));
        // The blurred frame keeps its darkest and brightest values.
        Range before;
        Range after;
        if (!frame.blurPicture(sigma, &before, &after))
            return false;
        // Both ranges must cover the whole picture before the stretch is built, or a region would
        // be mapped differently from its neighbours. With before 10 to 200 and after 40 to 160, a
        // value of 100 becomes 10 + 60 / 120 * 190 = 105.
        frame.wholeRange(before);
        frame.wholeRange(after);
        return frame.finishWith(StretchStage{after, before});
    });
}

} // namespace NImage
