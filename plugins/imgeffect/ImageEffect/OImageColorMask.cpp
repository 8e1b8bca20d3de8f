#include "ImageEffect/OImageColorMask.h"

#include "ImageEffect/EffectFrame.h"
#include "ImageEffect/KeyDistance.h"
#include "ImageEffect/PixelRoutines.h"

#include <algorithm>
#include <string>

namespace NImage {

#define OImageColorMask_PARAMETERS(P)                                                                        \
    P(Method, choice(5, "RGB,Red,Green,Blue,Hue,Chromiance"), label("Channel"))                              \
    P(SelectColor, colour(0, 0, 0, 255), label("Color"))                                                     \
    P(Tolerance, real(0.4, 0.0, 1.0, 0.01), label("Tolerance"))                                              \
    P(Smoothness, real(0.01, 0.0, 1.0, 0.01), label("Smoothness"))                                           \
    P(Amount, real(0.0, 0.0, 1.0, 0.01), label("Opacity"))                                                   \
    P(Invert, toggle(false, ""), label("Invert"))

ZAVREK_DEFINE_EFFECT(OImageColorMask, "MImageFilter", OImageColorMask_FIELDS, OImageColorMask_PARAMETERS,
                     EffectDefinition::effect(type, "Color Mask", "Color Mask");)

bool OImageColorMask::doExecute(const TaskShared& task)
{
    return runEffect(task, "Color Mask", [&](NMedia::MImage&, ToolkitImage& pixels) {
        if (isInterrupted(task))
            return false;
        const std::string method = valueOf(getMethod(), task);
        const NCore::RGBColor key = valueOf(getSelectColor(), task);
        const double tolerance = valueOf(getTolerance(), task);
        const double smoothness = valueOf(getSmoothness(), task);
        const double amount = valueOf(getAmount(), task);
        const bool invert = valueOf(getInvert(), task);
        const int alpha = alphaChannelOf(pixels);
        if (alpha < 0)
            return true;
        ToolkitImage mask = keyDistance(colourOf(pixels), key, method);
        if (mask.is_empty())
            return true;
        const auto threshold = static_cast<float>(double(largestWhole(mask)) * tolerance);
        cimg_for(mask, value, float)* value = *value >= threshold ? 1.0f : 0.0f;
        if (invert)
            invertValues(mask, 1.0f);
        if (!aboutZero(10.0 * smoothness))
            blurImage(mask, static_cast<float>(10.0 * smoothness), false);
        auto alphaPlane = pixels.get_shared_channel(alpha);
        cimg_forXYZ(alphaPlane, x, y, z)
        {
            const double m = std::max(0.0, std::min(1.0, double(mask(x, y, z))));
            alphaPlane(x, y, z) =
                static_cast<float>(double(alphaPlane(x, y, z)) * (m * (1.0 - amount) + amount));
        }
        return true;
    });
}

} // namespace NImage
