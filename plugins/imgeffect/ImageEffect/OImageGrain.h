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

#define OImageGrain_PARAMETERS(P, BASE, C)                                                                   \
    P(C, Amount, MIntegerParameter, integer(10, 0, 100, 1), label("Amount", "The amount of grain"))          \
    P(C, GrainSize, MIntegerParameter, integer(1, 0, 20, 1), label("Grain Size"))                            \
    P(C, Smoothness, MIntegerParameter, integer(0, 0, 20, 1), label("Smoothness"))                           \
    P(C, Monochrome, MBooleanParameter, toggle(true, ""), label("Monochrome"))                               \
    ZAVREK_EFFECT_SEED_ROWS(P, C)

// Adds film grain of Amount and GrainSize, smoothed by Smoothness, grey when Monochrome; the noise follows
// Seed, which a press of Randomize draws anew, setting the button back.
class OImageGrain : public MImageFilter
{
    ZAVREK_EFFECT_CLASS(OImageGrain, MImageFilter, OImageGrain_PARAMETERS)

public:
    // The grained picture is stretched back from its range over the whole picture.
    bool readsWholeFigures(const TaskShared& task) override;

protected:
    bool doParameterChanged(const ParameterShared& parameter, const ContextShared& context) override;
    bool doExecute(const TaskShared& task) override;
};

} // namespace NImage
