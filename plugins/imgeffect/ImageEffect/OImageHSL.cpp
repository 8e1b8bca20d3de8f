#include "ImageEffect/OImageHSL.h"

#include "ImageEffect/ColourRoutines.h"
#include "ImageEffect/EffectFrame.h"

namespace NImage {

ZAVREK_DEFINE_EFFECT(OImageHSL, "MImageFilter", OImageHSL_PARAMETERS,
                     EffectDefinition::effect(type, "Hue, Saturation, Lightness",
                                              "Hue, Saturation, Lightness");)

bool OImageHSL::doExecute(const TaskShared& task)
{
    return runFrame(*this, task, FrameLayout::colour(), [&](EffectFrame& frame) {
        const Params p = readParameters(task);
        if (aboutZero(p.Hue) && aboutZero(p.Saturation) && aboutZero(p.Lightness))
            return true;
        return frame.toolkitRowBands(frame.picture(), 0, [&](ToolkitImage& rgb, int) {
            adjustHSL(rgb, p.Hue, p.Saturation, p.Lightness);
        });
    });
}

} // namespace NImage
