#include "ImageEffect/OImageBrightness.h"

#include "ImageEffect/EffectFrame.h"
#include "ImageEffect/PixelRoutines.h"

namespace NImage {

ZAVREK_DEFINE_EFFECT(OImageBrightness, "MImageFilter", OImageBrightness_PARAMETERS,
                     EffectDefinition::effect(type, "Brightness and Contrast", "Brightness and Contrast");)

bool OImageBrightness::doExecute(const TaskShared& task)
{
    return runEffect(*this, task, [&](NMedia::MImage&, ToolkitImage& pixels) {
        const Params p = readParameters(task);
        return onColourChannels(pixels, [&](ToolkitImage& rgb) {
            if (isInterrupted(task))
                return false;
            const auto brightness = static_cast<float>(p.Brightness / 100.0);
            cimg_for(rgb, value, float)* value =
                static_cast<float>(double(*value) + double(brightness) * 255.0);
            rgb.cut(0.0f, 255.0f);
            if (isInterrupted(task))
                return false;
            const double contrast = p.Contrast;
            const auto midpoint = static_cast<float>(p.ContrastMidPoint);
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
