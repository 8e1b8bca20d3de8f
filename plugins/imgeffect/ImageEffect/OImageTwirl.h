/*
 * Declares an image filter with a strength, a centre and a choice inherited from its base, all
 * read at run time by its doExecute.
 */
#pragma once

#include "ImageEffect/EffectDefinition.h"
#include "ImageOperation/MImageFilter.h"
#include "Process/MDoubleParameter.h"

namespace NImage {

using NProcess::MDoubleParameter;

// The list is handed by name to the class macro below, which supplies P, BASE and C; a centre of
// 50 and 50 is the middle of the picture.
#define OImageTwirl_PARAMETERS(P, BASE, C)                                                                   \
    P(C, Amount, MDoubleParameter, real(2.0, 0.0, 10.0, 0.01), label("Amount"))                              \
    P(C, CenterX, MDoubleParameter, real(50.0, 0.0, 100.0, 0.01), label("X Center"))                         \
    P(C, CenterY, MDoubleParameter, real(50.0, 0.0, 100.0, 0.01), label("Y Center"))                         \
    BASE(C, ApplyToObjectLayer, label("Apply to layer"))

// Turns the image about the centre (in percent of the image), the more the nearer.
class OImageTwirl : public MImageFilter
{
    ZAVREK_EFFECT_CLASS(OImageTwirl, MImageFilter, OImageTwirl_PARAMETERS)

protected:
    bool doExecute(const TaskShared& task) override;
};

} // namespace NImage
