#include "ImageEffect/OImageWater.h"

#include "ImageEffect/EffectFrame.h"
#include "ImageEffect/ParameterReactions.h"
#include "ImageEffect/PixelRoutines.h"
#include "ImageEffect/ValueRange.h"

#include <cstdint>

namespace NImage {

ZAVREK_DEFINE_EFFECT(OImageWater, "MImageFilter", OImageWater_PARAMETERS,
                     EffectDefinition::effect(type, "Water", "Water");)

bool OImageWater::doParameterChanged(const ParameterShared& parameter, const ContextShared& context)
{
    return randomizeSeed(*this, parameter, context, getRandomize(), getSeed(), false);
}

bool OImageWater::doExecute(const TaskShared& task)
{
    return runEffect(*this, task, [&](NMedia::MImage&, ToolkitImage& pixels) {
        const Params p = readParameters(task);
        if (isInterrupted(task))
            return false;
        const auto amplitude =
            static_cast<float>(scaleToImageWidth(*this, task, double(static_cast<float>(p.Amplitude))));
        const auto sigma =
            static_cast<float>(scaleToImageWidth(*this, task, double(static_cast<float>(p.Smoothness))));
        const int seed = p.Seed;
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
