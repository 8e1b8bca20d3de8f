#pragma once

// The glow that the glow effects lay over the picture of a frame in the "Screen" mode: a grey plane of the
// colour's mean, its contrast raised by the sharpness about the middle grey, blurred by the radius, times
// the amount and clamped to 0 … 255, screened over every colour plane with the opacity blending.

#include "ImageEffect/EffectFrame.h"

namespace NImage {

struct ScreenGlow
{
    float amount = 1.0f;
    // In pixels of the processed frame.
    float radius = 0.0f;
    float sharpness = 0.0f;
    float blending = 1.0f;

    // No glow to lay: none at an opacity of 0, a black one (which screens to the picture itself) at an
    // amount of 0.
    bool isNeutral() const { return blending == 0.0f || amount == 0.0f; }

    // The glow of an effect's parameters Amount, Radius (in percent of the image's width), Sharpness and
    // Blending.
    template <class Params>
    static ScreenGlow of(const MImageFilter& effect, const EffectTaskShared& task, const Params& p)
    {
        ScreenGlow glow;
        glow.amount = static_cast<float>(p.Amount);
        glow.radius = static_cast<float>(scaleToImageWidth(effect, task, p.Radius));
        glow.sharpness = static_cast<float>(p.Sharpness);
        glow.blending = static_cast<float>(p.Blending);
        return glow;
    }
};

// Lays the glow over the colour planes of the frame's picture in three passes and the blur's, nothing when
// it is neutral. With a reflection the glow is taken of, and laid over, reflection − v instead of the
// picture's values, and the picture keeps that reflection even where no glow is laid; after, when given,
// gets the range of the planes as the glow leaves them. False when interrupted.
bool layScreenGlow(EffectFrame& frame, const ScreenGlow& glow, const float* reflection = nullptr,
                   Range* after = nullptr);

} // namespace NImage
