#include "ImageEffect/OImageBrightness.h"

#include "ImageEffect/EffectFrame.h"
#include "ImageEffect/PixelRoutines.h"

namespace NImage {

#define OImageBrightness_PARAMETERS(P)                                                                       \
    P(Brightness, real(0.0, -100.0, 100.0, 0.1), label("Brightness", "The amount of brightness"))            \
    P(Contrast, real(0.0, -50.0, 50.0, 0.1), label("Contrast", "The amount of contrast"))                    \
    P(ContrastMidPoint, real(0.5, 0.0, 1.0, 0.1), label("Mid Point", "The contrast mid point"))

ZAVREK_DEFINE_EFFECT(OImageBrightness, "MImageFilter", OImageBrightness_FIELDS, OImageBrightness_PARAMETERS,
                     EffectDefinition::effect(type, "Brightness and Contrast", "Brightness and Contrast");)

bool OImageBrightness::doExecute(const TaskShared& task)
{
    return runEffect(task, "Brightness and Contrast", [&](NMedia::MImage&, ToolkitImage& pixels) {
        return onColourChannels(pixels, [&](ToolkitImage& rgb) {
            if (isInterrupted(task))
                return false;
            const auto brightness = static_cast<float>(valueOf(getBrightness(), task) / 100.0);
            cimg_for(rgb, value, float)* value =
                static_cast<float>(double(*value) + double(brightness) * 255.0);
            rgb.cut(0.0f, 255.0f);
            if (isInterrupted(task))
                return false;
            const double contrast = valueOf(getContrast(), task);
            const auto midpoint = static_cast<float>(valueOf(getContrastMidPoint(), task, 0.5));
            if (contrast < 0.0) {
                const auto parameter = getContrast();
                const double maximum = parameter ? parameter->getMaximumValue() : 50.0;
                decreaseContrast(rgb, static_cast<float>(maximum / -contrast), midpoint);
            } else {
                increaseContrast(rgb, static_cast<float>(contrast), midpoint);
            }
            if (isInterrupted(task))
                return false;
            rgb.cut(0.0f, 255.0f);
            return !isInterrupted(task);
        });
    });
}

} // namespace NImage
