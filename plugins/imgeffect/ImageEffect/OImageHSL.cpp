#include "ImageEffect/OImageHSL.h"

#include "ImageEffect/ColourRoutines.h"
#include "ImageEffect/EffectFrame.h"

namespace NImage {

#define OImageHSL_PARAMETERS(P)                                                                              \
    P(Hue, real(0.0, -180.0, 180.0, 0.1), label("Hue"))                                                      \
    P(Saturation, real(0.0, -1.0, 1.0, 0.1), label("Saturation"))                                            \
    P(Lightness, real(0.0, -1.0, 1.0, 0.1), label("Lightness"))

ZAVREK_DEFINE_EFFECT(OImageHSL, "MImageFilter", OImageHSL_FIELDS, OImageHSL_PARAMETERS,
                     EffectDefinition::effect(type, "Hue, Saturation, Lightness",
                                              "Hue, Saturation, Lightness");)

bool OImageHSL::doExecute(const TaskShared& task)
{
    return runEffect(task, "Hue, Saturation, Lightness", [&](NMedia::MImage&, ToolkitImage& pixels) {
        const double lightness = valueOf(getLightness(), task);
        const double saturation = valueOf(getSaturation(), task);
        const double hue = valueOf(getHue(), task);
        return onColourChannels(pixels, [&](ToolkitImage& rgb) {
            adjustHSL(rgb, hue, saturation, lightness);
            return true;
        });
    });
}

} // namespace NImage
