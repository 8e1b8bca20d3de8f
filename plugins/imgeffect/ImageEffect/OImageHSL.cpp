#include "ImageEffect/OImageHSL.h"

#include "ImageEffect/EffectFrame.h"
#include "ImageEffect/PointStages.h"

namespace NImage {

ZAVREK_DEFINE_EFFECT(OImageHSL, "MImageFilter", OImageHSL_PARAMETERS,
                     EffectDefinition::effect(type, "Hue, Saturation, Lightness",
                                              "Hue, Saturation, Lightness");)

bool OImageHSL::doExecute(const TaskShared& task)
{
    return runFrame(*this, task, FrameLayout::colour(), [&](EffectFrame& frame) {
        const Params p = readParameters(task);
        return frame.points(HSLStage(p.Hue, p.Saturation, p.Lightness));
    });
}

} // namespace NImage
