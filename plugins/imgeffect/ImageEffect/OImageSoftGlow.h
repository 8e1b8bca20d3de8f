#pragma once

#include "ImageEffect/EffectDefinition.h"
#include "ImageOperation/MImageFilter.h"
#include "Process/MDoubleParameter.h"

namespace NImage {

using NProcess::MDoubleParameter;

#define OImageSoftGlow_PARAMETERS(P, BASE, C)                                                                \
    P(C, Radius, MDoubleParameter, real(2.0, 0.0, 10.0, 0.01), label("Radius"))                              \
    P(C, Edges, MDoubleParameter, real(5.0, 0.0, 10.0, 0.01), label("Edges"))

// A soft glow over the image; both sizes are percent of the reference width.
class OImageSoftGlow : public MImageFilter
{
    ZAVREK_EFFECT_CLASS(OImageSoftGlow, MImageFilter, OImageSoftGlow_PARAMETERS)

protected:
    bool doExecute(const TaskShared& task) override;
};

} // namespace NImage
