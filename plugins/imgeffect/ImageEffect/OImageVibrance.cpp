#include "ImageEffect/OImageVibrance.h"

#include "ImageEffect/ColourRoutines.h"
#include "ImageEffect/EffectFrame.h"
#include <cmath>

namespace NImage {

ZAVREK_DEFINE_EFFECT(OImageVibrance, "MImageFilter", OImageVibrance_PARAMETERS,
                     EffectDefinition::effect(type, "Vibrance", "Vibrance");)

bool OImageVibrance::doExecute(const TaskShared& task)
{
    return runEffect(*this, task, [&](NMedia::MImage&, ToolkitImage& pixels) {
        const Params p = readParameters(task);
        return onColourChannels(pixels, [&](ToolkitImage& rgb) {
            if (isInterrupted(task))
                return false;
            const double amount = p.Amount;
            toHSL(rgb);
            const auto exponent = static_cast<float>(amount < 0.0 ? 1.0 - 0.25 * amount : 1.0 - 0.5 * amount);
            cimg_forXYZ(rgb, x, y, z)
            {
                float& saturation = rgb(x, y, z, 1);
                const float lightness = rgb(x, y, z, 2);
                const float weight = std::pow((saturation + lightness) * 0.5f, exponent);
                saturation = static_cast<float>((amount + 1.0) * double(saturation) * double(weight) +
                                                double((1.0f - weight) * saturation));
            }
            fromHSL(rgb);
            return true;
        });
    });
}

} // namespace NImage
