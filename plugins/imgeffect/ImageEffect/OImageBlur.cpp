#include "ImageEffect/OImageBlur.h"

#include "ImageEffect/EffectFrame.h"
#include "ImageEffect/PixelRoutines.h"
#include "ImageEffect/PointStages.h"

namespace NImage {

ZAVREK_DEFINE_EFFECT(OImageBlur, "MImageFilter", OImageBlur_PARAMETERS,
                     EffectDefinition::effect(type, "Blur", "Blur");)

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
        return frame.blurPicture(sigma, &before, &after) && frame.finishWith(StretchStage{after, before});
    });
}

} // namespace NImage
