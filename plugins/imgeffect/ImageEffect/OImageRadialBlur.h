#pragma once

#include "ImageEffect/EffectDefinition.h"
#include "ImageOperation/MImageFilter.h"
#include "Process/MDoubleParameter.h"
#include "Process/MIntegerParameter.h"

namespace NImage {

using NProcess::MDoubleParameter;
using NProcess::MIntegerParameter;

#define OImageRadialBlur_PARAMETERS(P, BASE, C)                                                              \
    P(C, Amount, MDoubleParameter, real(1.0, 0.0, 10.0, 0.01), label("Amount", "Amount of radial blur"))     \
    P(C, CenterX, MDoubleParameter, real(50.0, 0.0, 100.0, 0.1), label("X Center"))                          \
    P(C, CenterY, MDoubleParameter, real(50.0, 0.0, 100.0, 0.1), label("Y Center"))                          \
    P(C, Level, MIntegerParameter, integer(4, 1, 50, 1), label("Level"))                                     \
    BASE(C, ApplyToObjectLayer, label("Apply to layer"))

// Blurs along the lines from the centre (in percent of the image) outward.
class OImageRadialBlur : public MImageFilter
{
    ZAVREK_EFFECT_CLASS(OImageRadialBlur, MImageFilter, OImageRadialBlur_PARAMETERS)

protected:
    bool doExecute(const TaskShared& task) override;
};

} // namespace NImage
