#include "ImageEffect/OImageGrain.h"

#include "ImageEffect/EffectFrame.h"
#include "ImageEffect/ParameterReactions.h"
#include "ImageEffect/PixelRoutines.h"
#include "ImageEffect/ValueRange.h"

#include <algorithm>
#include <cstdint>

namespace NImage {

ZAVREK_DEFINE_EFFECT(OImageGrain, "MImageFilter", OImageGrain_PARAMETERS,
                     EffectDefinition::effect(type, "Grain", "Grain");)

bool OImageGrain::doParameterChanged(const ParameterShared& parameter, const ContextShared& context)
{
    return randomizeSeed(*this, parameter, context, getRandomize(), getSeed(), true);
}

bool OImageGrain::doExecute(const TaskShared& task)
{
    return runEffect(*this, task, [&](NMedia::MImage&, ToolkitImage& pixels) {
        const Params p = readParameters(task);
        // The colour channels: red, green and blue, or the grey of a grey picture.
        auto view = pixels.get_shared_channels(0, pixels.spectrum() >= 3 ? 2 : 0);
        if (isInterrupted(task))
            return false;
        const auto amount = p.Amount;
        const auto size = p.GrainSize;
        const auto smoothness = p.Smoothness;
        const int seed = p.Seed;
        if (amount == 0 || size <= 0)
            return true;
        const bool monochrome = p.Monochrome;
        const int channels = monochrome ? 1 : view.spectrum();
        const int cell = static_cast<int>(std::min<int64_t>(size, 1 << 20));
        ToolkitImage noise(view.width() / cell, view.height() / cell, view.depth(), channels, 0.0f);
        addSeededNoise(noise, static_cast<float>(amount), 1, seed);
        if (cell > 1) {
            if (noise.is_empty())
                noise.assign(view.width(), view.height(), view.depth(), channels, 0.0f);
            else
                noise.resize(view.width(), view.height(), view.depth(), channels, 3, 0, 0);
        }
        if (smoothness > 0)
            blurImage(noise, static_cast<float>(smoothness), false);
        cimg_forXYZC(view, x, y, z, c) view(x, y, z, c) += noise(x, y, z, monochrome ? 0 : c);
        stretchToRange(view, 0.0f, 255.0f);
        return true;
    });
}

} // namespace NImage
