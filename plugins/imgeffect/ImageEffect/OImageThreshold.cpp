#include "ImageEffect/OImageThreshold.h"

#include "ImageEffect/ColourRoutines.h"
#include "ImageEffect/EffectFrame.h"
#include "ImageEffect/PixelHelpers.h"
#include "ImageEffect/PixelRoutines.h"

#include <cstdint>

namespace NImage {

ZAVREK_DEFINE_EFFECT(OImageThreshold, "MImageFilter", OImageThreshold_PARAMETERS,
                     EffectDefinition::unversionedEffect(type, "Threshold", "Threshold");)

bool OImageThreshold::doExecute(const TaskShared& task)
{
    return runEffect(*this, task, [&](NMedia::MImage&, ToolkitImage& pixels) {
        const Params p = readParameters(task);
        if (isInterrupted(task))
            return false;
        const uint64_t channel = p.Channel.index;
        const double threshold = p.Threshold;
        const bool invert = p.Invert;
        const bool soft = p.SoftThreshold;
        return onColourChannels(pixels, [&](ToolkitImage& rgb) {
            if (isInterrupted(task))
                return false;
            const float t =
                channel == 0 ? static_cast<float>(threshold) : static_cast<float>(threshold) * 255.0f;
            ToolkitImage tone;
            switch (channel) {
            case 0:
                tone = lightnessPlane(rgb);
                break;
            case 1:
                tone = lumaPlane(rgb);
                if (isInterrupted(task))
                    return false;
                tone.normalize(0.0f, 255.0f);
                break;
            case 2:
            case 3:
            case 4:
                tone = rgb.get_channel(static_cast<int>(channel - 2));
                break;
            default:
                averageRGB(rgb);
                tone = rgb.get_channel(0);
                break;
            }
            if (isInterrupted(task))
                return false;
            writeThresholdMask(tone, rgb, t, soft, invert);
            return !isInterrupted(task);
        });
    });
}

} // namespace NImage
