#include "ImageEffect/OImageDeform.h"

#include "ImageEffect/EffectFrame.h"
#include "ImageEffect/ParameterReactions.h"
#include "ImageEffect/PixelRoutines.h"
#include "ImageEffect/ValueRange.h"

#include <algorithm>

namespace NImage {

#define OImageDeform_PARAMETERS(P)                                                                           \
    P(Amplitude, real(0.1, 0.0, 10.0, 0.01), label("Amplitude"))                                             \
    P(Size, real(0.5, 0.0, 1.0, 0.01), label("Size"))                                                        \
    P(ApplyToObjectLayer, inherited(), label("Apply to layer"))                                              \
    P(Randomize, toggle(false, "Randomize"), undecorated())                                                  \
    P(Seed, integer(0, 0, 2147483647, 1), label("Seed").hidden())

ZAVREK_DEFINE_EFFECT(OImageDeform, "MImageFilter", OImageDeform_FIELDS, OImageDeform_PARAMETERS,
                     EffectDefinition::effect(type, "Deform", "Deform");)

bool OImageDeform::doParameterChanged(const ParameterShared& parameter, const ContextShared& context)
{
    return randomizeSeed(*this, parameter, context, getRandomize(), getSeed(), true);
}

bool OImageDeform::doExecute(const TaskShared& task)
{
    return runEffect(task, "Deform", [&](NMedia::MImage&, ToolkitImage& pixels) {
        if (isInterrupted(task))
            return false;
        const auto amplitude = static_cast<float>(valueOf(getAmplitude(), task));
        const int seed = seedOf(getSeed(), task);
        if (aboutZero(double(amplitude)))
            return true;
        const auto sigma = static_cast<float>(scaleToImageWidth(*this, task, double(amplitude)));
        const auto grid = static_cast<float>((1.0 - valueOf(getSize(), task)) * 0.04);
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
