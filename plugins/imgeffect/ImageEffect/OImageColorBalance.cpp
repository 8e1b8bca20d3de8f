#include "ImageEffect/OImageColorBalance.h"

#include "ImageEffect/EffectFrame.h"
#include "ImageEffect/ValueRange.h"

namespace NImage {

ZAVREK_DEFINE_EFFECT(OImageColorBalance, "MImageFilter", OImageColorBalance_PARAMETERS,
                     EffectDefinition::effect(type, "Color Balance", "Color Balance");)

bool OImageColorBalance::doExecute(const TaskShared& task)
{
    return runEffect(*this, task, [&](NMedia::MImage&, ToolkitImage& pixels) {
        const Params p = readParameters(task);
        return onColourChannels(pixels, [&](ToolkitImage& rgb) {
            if (isInterrupted(task))
                return false;
            ToolkitImage value;
            if (p.PreserveBrightness) {
                rgb.RGBtoHSV();
                if (isInterrupted(task))
                    return false;
                value = rgb.get_channel(2);
                if (isInterrupted(task))
                    return false;
                rgb.HSVtoRGB();
            }
            const NCore::RGBColor colour = p.Color;
            const float offsets[3] = {static_cast<float>((colour.red - 128.0) * 2.0),
                                      static_cast<float>((colour.green - 128.0) * 2.0),
                                      static_cast<float>((colour.blue - 128.0) * 2.0)};
            if (isInterrupted(task))
                return false;
            for (int c = 0; c < 3; ++c) {
                rgb.get_shared_channel(c) += offsets[c];
                if (isInterrupted(task))
                    return false;
            }
            // A picture whose red, green and blue are all one value has no range to stretch and keeps it.
            stretchToRange(rgb, 0.0f, 255.0f);
            if (!value.is_empty() && p.PreserveBrightness) {
                rgb.RGBtoHSV();
                if (isInterrupted(task))
                    return false;
                rgb.get_shared_channel(2) = value;
                if (isInterrupted(task))
                    return false;
                rgb.HSVtoRGB();
            }
            return !isInterrupted(task);
        });
    });
}

} // namespace NImage
