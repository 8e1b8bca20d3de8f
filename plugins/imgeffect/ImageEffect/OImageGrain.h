#pragma once

#include "ImageEffect/EffectDefinition.h"
#include "ImageOperation/MImageFilter.h"
#include "Process/MBooleanParameter.h"
#include "Process/MButtonParameter.h"
#include "Process/MIntegerParameter.h"

namespace NImage {

using NProcess::MBooleanParameter;
using NProcess::MButtonParameter;
using NProcess::MIntegerParameter;

#define OImageGrain_FIELDS(F, C)                                                                             \
    F(C, OBJECT, Amount, MIntegerParameter)                                                                  \
    F(C, OBJECT, GrainSize, MIntegerParameter)                                                               \
    F(C, OBJECT, Smoothness, MIntegerParameter)                                                              \
    F(C, OBJECT, Monochrome, MBooleanParameter)                                                              \
    F(C, OBJECT, Randomize, MButtonParameter)                                                                \
    F(C, OBJECT, Seed, MIntegerParameter)

// Adds film grain of Amount and GrainSize, smoothed by Smoothness, grey when Monochrome; the noise follows
// Seed, which a press of Randomize draws anew, setting the button back.
class OImageGrain : public MImageFilter
{
    ZAVREK_EFFECT_CLASS(OImageGrain, MImageFilter, OImageGrain_FIELDS)

protected:
    bool doParameterChanged(const ParameterShared& parameter, const ContextShared& context) override;
    bool doExecute(const TaskShared& task) override;
};

} // namespace NImage
