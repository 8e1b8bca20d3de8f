#include "ImageEffect/OImageChromaKey.h"

#include "ImageEffect/EffectFrame.h"
#include "ImageEffect/GradientMap.h"
#include "ImageEffect/KeyDistance.h"
#include "ImageEffect/PixelRoutines.h"

#include <algorithm>
#include <cmath>
#include <vector>

namespace NImage {

ZAVREK_DEFINE_EFFECT(OImageChromaKey, "MImageFilter", OImageChromaKey_PARAMETERS,
                     EffectDefinition::effect(type, "Chroma Key", "Chroma Key");)

bool OImageChromaKey::doExecute(const TaskShared& task)
{
    return runEffect(*this, task, [&](NMedia::MImage&, ToolkitImage& pixels) {
        const Params p = readParameters(task);
        if (isInterrupted(task))
            return false;
        const NCore::RGBColor key = p.Color;
        const double tolerance = p.Tolerance;
        const double softness = p.Softness;
        const auto falloff = static_cast<float>(p.Falloff);
        const double feather = p.Feather;
        const bool despill = p.Despill;
        const NCore::RGBColor spillColour = p.SpillColor;
        ToolkitImage rgb = colourOf(pixels);
        ToolkitImage matte = keyDistance(rgb, key, "Chromiance");
        const auto edge = static_cast<float>(double(largestWhole(matte)) * tolerance);
        const auto band = static_cast<float>((256.0f - edge) * float(softness));
        // How much of the key each whole distance is: all of it up to the edge, then a falling band.
        float table[256] = {};
        for (int i = 0; i < 256 && float(i) <= edge; ++i)
            table[i] = 1.0f;
        for (int f = 1; float(f) <= band; ++f) {
            const float position = float(f) + edge;
            if (!(position < 256.0f))
                break;
            table[static_cast<int>(position)] = 1.0f - std::pow(float(f) / band, falloff);
        }
        if (!aboutZero(10.0 * feather))
            blurImage(matte, static_cast<float>(10.0 * feather), false);
        cimg_for(matte, value, float)
        {
            const int entry = *value > 0.0f ? static_cast<int>(std::min(*value, 256.0f)) : 0;
            *value = 1.0f - (entry < 256 ? table[entry] : 0.0f);
        }
        const int alpha = alphaChannelOf(pixels);
        if (alpha >= 0)
            pixels.get_shared_channel(alpha).mul(matte);
        if (despill && pixels.spectrum() >= 3) {
            const std::vector<NCore::RGBColor> stops = {NCore::RGBColor{0, 0, 0, 255}, spillColour,
                                                        NCore::RGBColor{255, 255, 255, 255}};
            ToolkitImage& spill = matte.fill(0.0f);
            removeColorSpill(rgb, key, false, spill);
            spill.normalize(0.0f, 1.0f);
            applyGradientMap(rgb, stops, 1.0f, false, &spill);
        }
        return true;
    });
}

} // namespace NImage
