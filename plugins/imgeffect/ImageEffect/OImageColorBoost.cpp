#include "ImageEffect/OImageColorBoost.h"

#include "ImageEffect/EffectFrame.h"
#include <algorithm>
#include <cmath>

namespace NImage {

ZAVREK_DEFINE_EFFECT(OImageColorBoost, "MImageFilter", OImageColorBoost_PARAMETERS,
                     EffectDefinition::effect(type, "Color Boost", "Color Boost");)

bool OImageColorBoost::doExecute(const TaskShared& task)
{
    return runEffect(*this, task, [&](NMedia::MImage&, ToolkitImage& pixels) {
        const Params p = readParameters(task);
        const double amount = p.Amount;
        if (aboutZero(amount))
            return true;
        return onColourChannels(pixels, [amount](ToolkitImage& rgb) {
            cimg_forXYZ(rgb, x, y, z)
            {
                float& red = rgb(x, y, z, 0);
                float& green = rgb(x, y, z, 1);
                float& blue = rgb(x, y, z, 2);
                const float sum = green + red + blue;
                const auto mean = static_cast<float>(double(sum) / 3.0 + 0.000001);
                for (float* value : {&red, &green, &blue}) {
                    const float v = *value;
                    // Values below 0, left by an earlier effect, are not boosted: no logarithm of a ratio
                    // below 1.
                    const double ratio = std::max(1.0, double(v / mean) + 1.0);
                    const double boosted = std::log(ratio);
                    *value = static_cast<float>(boosted * (double(v) * amount) + double(v) * (1.0 - amount));
                }
            }
            rgb.normalize(0.0f, 255.0f);
            return true;
        });
    });
}

} // namespace NImage
