#include "ImageEffect/OImageLinearColorGradient.h"

#include "ImageEffect/BlendModes.h"
#include "ImageEffect/ColorStopGradients.h"
#include "ImageEffect/EffectFrame.h"

#include <cstdint>

namespace NImage {

#define OImageLinearColorGradient_PARAMETERS(P)                                                              \
    P(FirstColorWidth, real(0.0, 0.0, 1.0, 0.01), label("Color #1 Position"))                                \
    P(SecondColorWidth, real(1.0, 0.0, 1.0, 0.01), label("Color #2 Position"))                               \
    P(Angle, real(0.0, 0.0, 360.0, 1.0), label("Angle"))                                                     \
    P(Opacity, real(1.0, 0.0, 1.0, 0.01), label("Opacity"))                                                  \
    P(Blending, blendModes(0), label("Blending"))                                                            \
    P(FirstColor, colour(0, 0, 0, 255), label("Color #1"))                                                   \
    P(SecondColor, colour(255, 255, 255, 255), label("Color #2"))

ZAVREK_DEFINE_EFFECT(OImageLinearColorGradient, "MImageFilter", OImageLinearColorGradient_FIELDS,
                     OImageLinearColorGradient_PARAMETERS,
                     EffectDefinition::effect(type, "Linear Gradient", "Linear Gradient");)

bool OImageLinearColorGradient::doExecute(const TaskShared& task)
{
    return runEffect(task, "Linear Gradient", [&](NMedia::MImage&, ToolkitImage& pixels) {
        if (isInterrupted(task))
            return false;
        const uint64_t mode = indexOf(getBlending(), task);
        const auto opacity = static_cast<float>(valueOf(getOpacity(), task));
        const double angle = valueOf(getAngle(), task);
        const auto firstWidth = static_cast<float>(valueOf(getFirstColorWidth(), task));
        const auto secondWidth = static_cast<float>(valueOf(getSecondColorWidth(), task));
        const NCore::RGBColor first = valueOf(getFirstColor(), task);
        const NCore::RGBColor second = valueOf(getSecondColor(), task);
        ColorStopMap stops;
        stops[0] = first;
        stops[colorStopKey(firstWidth)] = first;
        stops[colorStopKey(secondWidth)] = second;
        ToolkitImage gradient;
        renderLinearGradient(stops, gradient, uint64_t(pixels.width()), uint64_t(pixels.height()),
                             static_cast<int>(angle), 4);
        return onColourAndAlpha(pixels, [&](ToolkitImage& rgba) {
            blendImages(mode, gradient, rgba, opacity, 0, 0, nullptr);
            return true;
        });
    });
}

} // namespace NImage
