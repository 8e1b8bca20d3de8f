#include "ImageEffect/OImageDilate.h"

#include "ImageEffect/EffectFrame.h"
#include "ImageEffect/PixelRoutines.h"
#include "ImageEffect/PointStages.h"

namespace NImage {

ZAVREK_DEFINE_EFFECT(OImageDilate, "MImageFilter", OImageDilate_PARAMETERS,
                     EffectDefinition::effect(type, "Dilate", "Dilate");)

bool OImageDilate::doExecute(const TaskShared& task)
{
    return runFrame(*this, task, FrameLayout::everyChannel(), [&](EffectFrame& frame) {
        const Params p = readParameters(task);
        return frame.boxExtremum(frame.picture(),
                                 boxSide(frame.width(), frame.height(),
                                         static_cast<float>(scaleToImageWidth(*this, task, p.Size))),
                                 EffectFrame::Extremum::Largest);
    });
}

} // namespace NImage
