#include "ImageEffect/OImageDeform.h"

#include "ImageEffect/EffectFrame.h"
#include "ImageEffect/ParameterReactions.h"
#include "ImageEffect/PixelRoutines.h"
#include "ImageEffect/ValueRange.h"

#include <algorithm>

namespace NImage {

ZAVREK_DEFINE_EFFECT(OImageDeform, "MImageFilter", OImageDeform_PARAMETERS,
                     EffectDefinition::effect(type, "Deform", "Deform");)

bool OImageDeform::doParameterChanged(const ParameterShared& parameter, const ContextShared& context)
{
    return randomizeSeed(*this, parameter, context, getRandomize(), getSeed(), true);
}

bool OImageDeform::doExecute(const TaskShared& task)
{
    return runEffect(*this, task, [&](NMedia::MImage&, ToolkitImage& pixels) {
        const Params p = readParameters(task);
        if (isInterrupted(task))
            return false;
        const auto amplitude = static_cast<float>(p.Amplitude);
        const int seed = p.Seed;
        if (aboutZero(double(amplitude)))
            return true;
        const auto sigma = static_cast<float>(scaleToImageWidth(*this, task, double(amplitude)));
        const auto grid = static_cast<float>((1.0 - p.Size) * 0.04);
        const int width = pixels.width();
        const int height = pixels.height();
        const auto coarseWidth = static_cast<int>(std::max(0.0f, float(width) * grid));
        const auto coarseHeight = static_cast<int>(std::max(0.0f, float(height) * grid));
        ToolkitImage field(coarseWidth, coarseHeight, 1, 2, 0.0f);
        if (isInterrupted(task))
            return false;
        addSeededNoise(field, sigma, 0, seed);
        if (isInterrupted(task))
            return false;
        if (field.is_empty())
            field.assign(width, height, 1, 2, 0.0f);
        else
            field.resize(width, height, 1, 2, 5, 0, 0);
        if (isInterrupted(task))
            return false;
        warpByOffsets(pixels, field, 1);
        return !isInterrupted(task);
    });
}

} // namespace NImage
