#include "ImageEffect/OImageSolarize.h"

#include "ImageEffect/ColourRoutines.h"
#include "ImageEffect/EffectFrame.h"

namespace NImage {

ZAVREK_DEFINE_EFFECT(OImageSolarize, "MImageFilter", OImageSolarize_PARAMETERS,
                     EffectDefinition::effect(type, "Solarize", "Solarize");)

bool OImageSolarize::doExecute(const TaskShared& task)
{
    return runEffect(*this, task, [&](NMedia::MImage&, ToolkitImage& pixels) {
        const Params p = readParameters(task);
        if (isInterrupted(task))
            return false;
        const double threshold = p.Threshold;
        const bool done = onColourChannels(pixels, [&](ToolkitImage& rgb) {
            // The brightest pixels take the palette's last entry, not one past it.
            ToolkitImage tone = lumaPlane(rgb).normalize(0.0f, static_cast<float>(threshold * 255.0));
            const auto& palette = ToolkitImage::HSV_LUT256();
            cimg_forXYZ(tone, x, y, z)
            {
                const float index = tone(x, y, z);
                const int entry = index > 0.0f ? static_cast<int>(index) : 0;
                for (int c = 0; c < 3; ++c)
                    rgb(x, y, z, c) = entry < 256 ? float(palette(entry, 0, 0, c)) : 0.0f;
            }
            return true;
        });
        return done && !isInterrupted(task);
    });
}

} // namespace NImage
