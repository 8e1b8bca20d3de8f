#include "ImageEffect/OImageAutoColor.h"

#include "ImageEffect/EffectFrame.h"

#include <cmath>

namespace NImage {

ZAVREK_DEFINE_EFFECT(OImageAutoColor, "MImageFilter", OImageAutoColor_PARAMETERS,
                     EffectDefinition::effect(type, "Auto Color", "Auto Color");)

bool OImageAutoColor::doExecute(const TaskShared& task)
{
    return runEffect(*this, task, [&](NMedia::MImage&, ToolkitImage& pixels) {
        const Params p = readParameters(task);
        const double clipLow = p.ClipLow;
        const double clipHigh = p.ClipHigh;
        const bool neutral = p.AdjustNeutralColor;
        const bool byChannel = p.AdjustChannelContrast;
        return onColourChannels(pixels, [&](ToolkitImage& rgb) {
            if (neutral) {
                ToolkitImage luma(rgb, false);
                luma.RGBtoYCbCr();
                const float meanLuma = static_cast<float>(luma.get_shared_channel(0).mean());
                for (int c = 0; c < 3; ++c) {
                    auto channel = rgb.get_shared_channel(c);
                    const float mean = static_cast<float>(channel.mean());
                    const float factor = mean / meanLuma;
                    // A frame without luma has no cast to take out.
                    if (std::isfinite(factor))
                        channel *= factor;
                }
            }
            const auto low = static_cast<float>(clipLow / 100.0 * 255.0);
            const auto high = static_cast<float>((1.0 - clipHigh / 100.0) * 255.0);
            if (byChannel)
                for (int c = 0; c < 3; ++c)
                    rgb.get_shared_channel(c).normalize(low, high);
            else
                rgb.normalize(low, high);
            return true;
        });
    });
}

} // namespace NImage
