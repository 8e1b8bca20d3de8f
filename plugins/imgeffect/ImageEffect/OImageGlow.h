#pragma once

#include "ImageEffect/EffectDefinition.h"
#include "ImageOperation/MImageFilter.h"
#include "Process/MDoubleParameter.h"

namespace NImage {

using NProcess::MDoubleParameter;

#define OImageGlow_PARAMETERS(P, BASE, C)                                                                    \
    P(C, Amount, MDoubleParameter, real(1.0, 0.0, 10.0, 0.01), label("Amount", "Amount of glow"))            \
    P(C, Radius, MDoubleParameter, real(1.0, 0.0, 10.0, 0.01), label("Radius"))                              \
    P(C, Sharpness, MDoubleParameter, real(10.0, 0.0, 100.0, 0.1), label("Sharpness"))                       \
    P(C, Blending, MDoubleParameter, real(1.0, 0.0, 1.0, 0.01), label("Blending"))

// Lays a blurred copy of the bright parts over the image in the "Screen" mode, with the opacity Blending (a
// fraction, not a blend mode).
class OImageGlow : public MImageFilter
{
    ZAVREK_EFFECT_CLASS(OImageGlow, MImageFilter, OImageGlow_PARAMETERS)

protected:
    bool doExecute(const TaskShared& task) override;
};

} // namespace NImage
