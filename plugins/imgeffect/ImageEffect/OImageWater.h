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

#define OImageWater_FIELDS(F, C)                                                                             \
    F(C, OBJECT, Amplitude, MDoubleParameter)                                                                \
    F(C, OBJECT, Smoothness, MDoubleParameter)                                                               \
    F(C, OBJECT, Randomize, MButtonParameter)                                                                \
    F(C, OBJECT, Seed, MIntegerParameter)

// Ripples the image like a water surface of Amplitude, smoothed by Smoothness; the pattern follows Seed,
// which a press of Randomize draws anew. The button keeps the value the press gave it.
class OImageWater : public MImageFilter
{
    ZAVREK_EFFECT_CLASS(OImageWater, MImageFilter, OImageWater_FIELDS)

protected:
    bool doParameterChanged(const ParameterShared& parameter, const ContextShared& context) override;
    bool doExecute(const TaskShared& task) override;
};

} // namespace NImage
