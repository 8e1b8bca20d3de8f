#include "ImageEffect/OImageWater.h"

#include "ImageEffect/EffectFrame.h"
#include "ImageEffect/ParameterReactions.h"
#include "ImageEffect/PixelRoutines.h"
#include "ImageEffect/ValueRange.h"

#include <cstdint>

namespace NImage {

#define OImageWater_PARAMETERS(P)                                                                            \
    P(Amplitude, real(50.0, 0.0, 100.0, 0.01), label("Amplitude"))                                           \
    P(Smoothness, real(1.0, 0.0, 5.0, 0.01), label("Smoothness"))                                            \
    P(ApplyToObjectLayer, inherited(), label("Apply to layer"))                                              \
    P(Randomize, toggle(false, "Randomize"), undecorated())                                                  \
    P(Seed, integer(0, 0, 2147483647, 1), label("Seed").hidden())

ZAVREK_DEFINE_EFFECT(OImageWater, "MImageFilter", OImageWater_FIELDS, OImageWater_PARAMETERS,
                     EffectDefinition::effect(type, "Water", "Water");)

bool OImageWater::doParameterChanged(const ParameterShared& parameter, const ContextShared& context)
{
    return randomizeSeed(*this, parameter, context, getRandomize(), getSeed(), false);
}

bool OImageWater::doExecute(const TaskShared& task)
{
    return runEffect(task, "Water", [&](NMedia::MImage&, ToolkitImage& pixels) {
        if (isInterrupted(task))
            return false;
        const auto amplitude = static_cast<float>(
            scaleToImageWidth(*this, task, double(static_cast<float>(valueOf(getAmplitude(), task)))));
        const auto sigma = static_cast<float>(
            scaleToImageWidth(*this, task, double(static_cast<float>(valueOf(getSmoothness(), task)))));
        const int seed = seedOf(getSeed(), task);
        ToolkitImage field(pixels.width(), pixels.height(), pixels.depth(), 2);
        if (isInterrupted(task))
            return false;
        auto generator = static_cast<cimg_uint64>(static_cast<uint32_t>(seed));
        cimg_for(field, value, float)* value =
            static_cast<float>(cimg_library::cimg::rand(-amplitude, amplitude, &generator));
        if (isInterrupted(task))
            return false;
        blurImage(field, sigma, false);
        if (isInterrupted(task))
            return false;
        warpByOffsets(pixels, field, 1);
        return !isInterrupted(task);
    });
}

} // namespace NImage
