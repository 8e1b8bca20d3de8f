/*
 * Declares an effect that subtracts one blurred copy of the picture from another, with its two
 * blur sizes and an inversion switch.
 */
#pragma once

#include "ImageEffect/EffectDefinition.h"
#include "ImageOperation/MImageFilter.h"
#include "Process/MBooleanParameter.h"
#include "Process/MDoubleParameter.h"

namespace NImage {

using NProcess::MBooleanParameter;
using NProcess::MDoubleParameter;

// The order of the sigmas matters, as the Sigma1 blur is taken from the Sigma2 blur and negatives
// become 0: 130 less 100 leaves 30, the reverse nothing.
#define OImageDOG_PARAMETERS(P, BASE, C)                                                                     \
    P(C, Sigma1, MDoubleParameter, real(1.0, 0.0, 10.0, 0.01), label("Radius 1"))                            \
    P(C, Sigma2, MDoubleParameter, real(2.0, 0.0, 10.0, 0.01), label("Radius 2"))                            \
    P(C, Invert, MBooleanParameter, toggle(false, ""), label("Invert"))

// The difference of two Gaussian blurs of the image, which shows its edges.
class OImageDOG : public MImageFilter
{
    ZAVREK_EFFECT_CLASS(OImageDOG, MImageFilter, OImageDOG_PARAMETERS)

protected:
    bool doExecute(const TaskShared& task) override;
};

} // namespace NImage
