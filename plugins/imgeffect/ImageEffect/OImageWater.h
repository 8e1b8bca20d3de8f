#pragma once

#include "ImageEffect/EffectDefinition.h"
#include "ImageOperation/MImageFilter.h"
#include "Process/MButtonParameter.h"
#include "Process/MDoubleParameter.h"
#include "Process/MIntegerParameter.h"

namespace NImage {

using NProcess::MButtonParameter;
using NProcess::MDoubleParameter;
using NProcess::MIntegerParameter;

#define OImageWater_PARAMETERS(P, BASE, C)                                                                   \
    P(C, Amplitude, MDoubleParameter, real(50.0, 0.0, 100.0, 0.01), label("Amplitude"))                      \
    P(C, Smoothness, MDoubleParameter, real(1.0, 0.0, 5.0, 0.01), label("Smoothness"))                       \
    BASE(C, ApplyToObjectLayer, label("Apply to layer"))                                                     \
    ZAVREK_EFFECT_SEED_ROWS(P, C)

// Ripples the image like a water surface of Amplitude, smoothed by Smoothness; the pattern follows Seed,
// which a press of Randomize draws anew. The button keeps the value the press gave it.
class OImageWater : public MImageFilter
{
    ZAVREK_EFFECT_CLASS(OImageWater, MImageFilter, OImageWater_PARAMETERS)

protected:
    bool doParameterChanged(const ParameterShared& parameter, const ContextShared& context) override;
    bool doExecute(const TaskShared& task) override;
};

} // namespace NImage
