#include "ImageEffect/OImageVibrance.h"

#include "ImageEffect/ColourRoutines.h"
#include "ImageEffect/EffectFrame.h"
#include <cmath>

namespace NImage {

ZAVREK_DEFINE_EFFECT(OImageVibrance, "MImageFilter", OImageVibrance_PARAMETERS,
                     EffectDefinition::effect(type, "Vibrance", "Vibrance");)

bool OImageVibrance::doExecute(const TaskShared& task)
{
    return runFrame(*this, task, FrameLayout::colour(), [&](EffectFrame& frame) {
        const Params p = readParameters(task);
        const double amount = p.Amount;
        if (aboutZero(amount))
            return true;
        const auto exponent = static_cast<float>(amount < 0.0 ? 1.0 - 0.25 * amount : 1.0 - 0.5 * amount);
        return frame.toolkitRowBands(frame.picture(), 0, [&](ToolkitImage& rgb, int) {
            toHSL(rgb);
            cimg_forXYZ(rgb, x, y, z)
            {
                float& saturation = rgb(x, y, z, 1);
                const float lightness = rgb(x, y, z, 2);
                const float weight = std::pow((saturation + lightness) * 0.5f, exponent);
                saturation = static_cast<float>((amount + 1.0) * double(saturation) * double(weight) +
                                                double((1.0f - weight) * saturation));
            }
            fromHSL(rgb);
        });
    });
}

} // namespace NImage
