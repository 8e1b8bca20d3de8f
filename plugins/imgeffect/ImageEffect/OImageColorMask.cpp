#include "ImageEffect/OImageColorMask.h"

#include "ImageEffect/EffectFrame.h"
#include "ImageEffect/KeyDistance.h"
#include "ImageEffect/PixelRoutines.h"

#include <algorithm>
#include <string>

namespace NImage {

ZAVREK_DEFINE_EFFECT(OImageColorMask, "MImageFilter", OImageColorMask_PARAMETERS,
                     EffectDefinition::effect(type, "Color Mask", "Color Mask");)

bool OImageColorMask::doExecute(const TaskShared& task)
{
    return runEffect(*this, task, [&](NMedia::MImage&, ToolkitImage& pixels) {
        const Params p = readParameters(task);
        if (isInterrupted(task))
            return false;
        const std::string method = p.Method.item;
        const NCore::RGBColor key = p.SelectColor;
        const double tolerance = p.Tolerance;
        const double smoothness = p.Smoothness;
        const double amount = p.Amount;
        const bool invert = p.Invert;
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
