#pragma once

#include "ImageEffect/EffectDefinition.h"
#include "ImageOperation/MImageFilter.h"
#include "Process/MDoubleParameter.h"

namespace NImage {

using NProcess::MDoubleParameter;

#define OImageNoiseBlur_PARAMETERS(P, BASE, C)                                                               \
    P(C, Amount, MDoubleParameter, real(1.0, 0.0, 10.0, 0.01), label("Amount"))                              \
    BASE(C, ApplyToObjectLayer, label("Apply to layer"))

// Spreads the pixels: each takes the value of a neighbour at random, within Amount.
class OImageNoiseBlur : public MImageFilter
{
    ZAVREK_EFFECT_CLASS(OImageNoiseBlur, MImageFilter, OImageNoiseBlur_PARAMETERS)

protected:
    bool doExecute(const TaskShared& task) override;
};

} // namespace NImage
