/*
 * Replaces each sample by the largest one in a box around it, so bright areas grow with Size.
 * doExecute scales Size to pixels, lets boxSide turn it into the box's side and leaves the search
 * to the frame; regionMargin runs the same boxSide rule ahead of the work, to tell how far beyond
 * a region the picture is needed.
 */
#include "ImageEffect/OImageDilate.h"

#include "ImageEffect/EffectFrame.h"
#include "ImageEffect/PixelRoutines.h"
#include "ImageEffect/PointStages.h"

namespace NImage {

ZAVREK_DEFINE_EFFECT(OImageDilate, "MImageFilter", OImageDilate_PARAMETERS,
                     EffectDefinition::effect(type, "Dilate", "Dilate");)

int OImageDilate::regionMargin(const TaskShared& task, const NCore::PixelRect& frame)
{
    // Keep this in step with the side computed in doExecute: with a smaller margin, the box would
    // reach past the samples a region holds.
    return boxSide(static_cast<int>(frame.width), static_cast<int>(frame.height),
                   static_cast<float>(scaleToFrameWidth(*this, task, frame, readParameters(task).Size)));
}

bool OImageDilate::doExecute(const TaskShared& task)
{
    return runFrame(*this, task, FrameLayout::everyChannel(), [&](EffectFrame& frame) {
        const Params p = readParameters(task);
        // The box's side is the whole frame's, whatever part of it the picture holds.
        return frame.boxExtremum(frame.picture(),
                                 boxSide(frame.frameWidth(), frame.frameHeight(),
                                         static_cast<float>(scaleToImageWidth(*this, task, p.Size))),
                                 EffectFrame::Extremum::Largest);
    });
}

} // namespace NImage
