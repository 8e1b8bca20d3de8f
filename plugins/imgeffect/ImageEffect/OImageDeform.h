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

#define OImageDeform_PARAMETERS(P, BASE, C)                                                                  \
    P(C, Amplitude, MDoubleParameter, real(0.1, 0.0, 10.0, 0.01), label("Amplitude"))                        \
    P(C, Size, MDoubleParameter, real(0.5, 0.0, 1.0, 0.01), label("Size"))                                   \
    BASE(C, ApplyToObjectLayer, label("Apply to layer"))                                                     \
    ZAVREK_EFFECT_SEED_ROWS(P, C)

// Bends the image by random displacements of Amplitude and Size; the pattern follows Seed, which a press of
// Randomize draws anew, setting the button back.
class OImageDeform : public MImageFilter
{
    ZAVREK_EFFECT_CLASS(OImageDeform, MImageFilter, OImageDeform_PARAMETERS)

protected:
    bool doParameterChanged(const ParameterShared& parameter, const ContextShared& context) override;
    bool doExecute(const TaskShared& task) override;
};

} // namespace NImage
