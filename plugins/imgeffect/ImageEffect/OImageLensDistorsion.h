#pragma once

#include "ImageEffect/EffectDefinition.h"
#include "ImageOperation/MImageFilter.h"
#include "Process/MDoubleParameter.h"

namespace NImage {

using NProcess::MDoubleParameter;

#define OImageLensDistorsion_PARAMETERS(P, BASE, C)                                                          \
    P(C, Distorsion, MDoubleParameter, real(0.0, -2.0, 2.0, 0.01), label("Distorsion"))                      \
    P(C, Zoom, MDoubleParameter, real(0.0, -10.0, 10.0, 0.1), label("Zoom"))                                 \
    BASE(C, ApplyToObjectLayer, label("Apply to layer"))

// Bends the image as a lens does, barrel or pincushion, and zooms it.
class OImageLensDistorsion : public MImageFilter
{
    ZAVREK_EFFECT_CLASS(OImageLensDistorsion, MImageFilter, OImageLensDistorsion_PARAMETERS)

protected:
    bool doExecute(const TaskShared& task) override;
};

} // namespace NImage
