/*
 * Declares the ripple filter with its ring height, ring density and centre.
 */
#pragma once

#include "ImageEffect/EffectDefinition.h"
#include "ImageOperation/MImageFilter.h"
#include "Process/MDoubleParameter.h"

namespace NImage {

using NProcess::MDoubleParameter;

// Frequency divided by 100 is the angle in radians per pixel: 10 gives 0.1, so a ring repeats
// about every 63 pixels, whatever the image size. Amplitude, in contrast, is scaled to the image
// width, and 0 leaves the picture unchanged.
#define OImageRipple_PARAMETERS(P, BASE, C)                                                                  \
    P(C, Amplitude, MDoubleParameter, real(5.0, 0.0, 50.0, 0.1), label("Amplitude"))                         \
    P(C, Frequency, MDoubleParameter, real(10.0, 0.0, 100.0, 0.1), label("Frequency"))                       \
    P(C, CenterX, MDoubleParameter, real(50.0, 0.0, 100.0, 0.1), label("X Center"))                          \
    P(C, CenterY, MDoubleParameter, real(50.0, 0.0, 100.0, 0.1), label("Y Center"))                          \
    BASE(C, ApplyToObjectLayer, label("Apply to layer"))

// Ripples the image in rings about the centre (in percent of the image).
class OImageRipple : public MImageFilter
{
    ZAVREK_EFFECT_CLASS(OImageRipple, MImageFilter, OImageRipple_PARAMETERS)

protected:
    bool doExecute(const TaskShared& task) override;
};

} // namespace NImage
