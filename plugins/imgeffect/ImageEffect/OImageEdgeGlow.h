#pragma once

#include "ImageEffect/EffectDefinition.h"
#include "ImageOperation/MImageFilter.h"
#include "Process/MDoubleParameter.h"

namespace NImage {

using NProcess::MDoubleParameter;

#define OImageEdgeGlow_PARAMETERS(P, BASE, C)                                                                \
    P(C, Radius, MDoubleParameter, real(0.5, 0.0, 10.0, 0.01), label("Radius"))                              \
    P(C, Brightness, MDoubleParameter, real(1.5, 0.0, 10.0, 0.01), label("Brightness"))                      \
    P(C, Blending, MDoubleParameter, real(1.0, 0.0, 1.0, 0.01), label("Blending"))

// Makes the edges of the image glow, laid over it in the "Screen" mode with the opacity Blending.
class OImageEdgeGlow : public MImageFilter
{
    ZAVREK_EFFECT_CLASS(OImageEdgeGlow, MImageFilter, OImageEdgeGlow_PARAMETERS)

protected:
    bool doExecute(const TaskShared& task) override;
};

} // namespace NImage
