/*
 * Shifts each pixel by a smoothed random offset. Two planes of seeded noise are filled and blurred
 * in full before the warp starts, and the warp then reads them row by row without changing them.
 */
#include "ImageEffect/OImageWater.h"

#include "ImageEffect/EffectFrame.h"
#include "ImageEffect/ParameterReactions.h"
#include "ImageEffect/RandomField.h"
#include "ImageEffect/WarpPass.h"

#include <algorithm>

namespace NImage {

ZAVREK_DEFINE_EFFECT(OImageWater, "MImageFilter", OImageWater_PARAMETERS,
                     EffectDefinition::effect(type, "Water", "Water");)

bool OImageWater::doParameterChanged(const ParameterShared& parameter, const ContextShared& context)
{
    return randomizeSeed(*this, parameter, context, getRandomize(), getSeed(), false);
}

bool OImageWater::doExecute(const TaskShared& task)
{
    return runFrame(*this, task, FrameLayout::everyChannel(), [&](EffectFrame& frame) {
        const Params p = readParameters(task);
        // Both lengths are scaled to the image's width before use, amplitude as the bound of the
        // noise and sigma as the width of its blur.
        const auto amplitude =
            static_cast<float>(scaleToImageWidth(*this, task, double(static_cast<float>(p.Amplitude))));
        const auto sigma =
            static_cast<float>(scaleToImageWidth(*this, task, double(static_cast<float>(p.Smoothness))));
        const int width = frame.width();
        // The noise is one sequence in memory order, whatever the bands, so that the seed alone decides the
        // pattern.
        FramePlanes field = FramePlanes::allocate(width, frame.height(), 2);
        // Plane 0 holds the horizontal offsets and plane 1 the vertical ones, each between
        // -amplitude and amplitude. Blurring averages neighbouring offsets, so a larger sigma
        // gives broader but also weaker ripples.
        if (!fillUniform(frame, field, -double(amplitude), double(amplitude), seedState(p.Seed)) ||
            !frame.blur(field, sigma))
            return false;
        return warpPictureByOffsets(frame, [&](int y, float* dx, float* dy) {
            std::copy(field.row(0, y), field.row(0, y) + width, dx);
            std::copy(field.row(1, y), field.row(1, y) + width, dy);
        });
    });
}

} // namespace NImage
