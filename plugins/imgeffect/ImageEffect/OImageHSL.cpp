#include "ImageEffect/OImageHSL.h"

#include "ImageEffect/ColourRoutines.h"
#include "ImageEffect/EffectFrame.h"

namespace NImage {

ZAVREK_DEFINE_EFFECT(OImageHSL, "MImageFilter", OImageHSL_PARAMETERS,
                     EffectDefinition::effect(type, "Hue, Saturation, Lightness",
                                              "Hue, Saturation, Lightness");)

bool OImageHSL::doExecute(const TaskShared& task)
{
    return runEffect(*this, task, [&](NMedia::MImage&, ToolkitImage& pixels) {
        const Params p = readParameters(task);
        const double lightness = p.Lightness;
        const double saturation = p.Saturation;
        const double hue = p.Hue;
        return onColourChannels(pixels, [&](ToolkitImage& rgb) {
            adjustHSL(rgb, hue, saturation, lightness);
            return true;
        });
    });
}

} // namespace NImage
