#include "ImageEffect/OImageChromaKey.h"

#include "ImageEffect/EffectFrame.h"
#include "ImageEffect/GradientMap.h"
#include "ImageEffect/KeyDistance.h"
#include "ImageEffect/PixelRoutines.h"

#include <algorithm>
#include <cmath>
#include <vector>

namespace NImage {

#define OImageChromaKey_PARAMETERS(P)                                                                        \
    P(Color, colour(51, 161, 71, 255), label("Color"))                                                       \
    P(Tolerance, real(0.0, 0.0, 1.0, 0.01), label("Tolerance"))                                              \
    P(Softness, real(0.15, 0.0, 0.5, 0.01), label("Softness"))                                               \
    P(Falloff, real(1.0, 1.0, 10.0, 0.1), label("Sharpness"))                                                \
    P(Feather, real(0.0, 0.0, 1.0, 0.01), label("Feather"))                                                  \
    P(Despill, toggle(true, ""), label("Spill Suppression"))                                                 \
    P(SpillColor, colour(128, 128, 128, 255), label("Spill Replacement"))

ZAVREK_DEFINE_EFFECT(OImageChromaKey, "MImageFilter", OImageChromaKey_FIELDS, OImageChromaKey_PARAMETERS,
                     EffectDefinition::effect(type, "Chroma Key", "Chroma Key");)

bool OImageChromaKey::doExecute(const TaskShared& task)
{
    return runEffect(task, "Chroma Key", [&](NMedia::MImage&, ToolkitImage& pixels) {
        if (isInterrupted(task))
            return false;
        const NCore::RGBColor key = valueOf(getColor(), task);
        const double tolerance = valueOf(getTolerance(), task);
        const double softness = valueOf(getSoftness(), task);
        const auto falloff = static_cast<float>(valueOf(getFalloff(), task));
        const double feather = valueOf(getFeather(), task);
        const bool despill = valueOf(getDespill(), task, true);
        const NCore::RGBColor spillColour = valueOf(getSpillColor(), task);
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
