/*
 * Declares an image filter whose settings are listed once, in a macro that takes other macros as
 * arguments; the class body hands that list to ZAVREK_EFFECT_CLASS, and the pixel work is left to
 * the doExecute override.
 */
#pragma once

#include "ImageEffect/EffectDefinition.h"
#include "ImageOperation/MImageFilter.h"
#include "Process/MDoubleParameter.h"
#include "Process/MStringChoiceParameter.h"

namespace NImage {

using NProcess::MDoubleParameter;
using NProcess::MStringChoiceParameter;

// C is passed through to each entry; P gets a parameter's type and its settings, BASE only a name
// and a label.
#define OImageWave_PARAMETERS(P, BASE, C)                                                                    \
    P(C, Shape, MStringChoiceParameter, choice(0, "Triangular,Sinusoidal"), label("Shape"))                  \
    P(C, Amplitude, MDoubleParameter, real(10.0, 0.0, 100.0, 0.01), label("Amplitude"))                      \
    P(C, Frequency, MDoubleParameter, real(75.0, 1.0, 100.0, 0.01), label("Frequency"))                      \
    P(C, Angle, MDoubleParameter, real(0.0, 0.0, 360.0, 0.01), label("Angle"))                               \
    BASE(C, ApplyToObjectLayer, label("Apply to layer"))

// Displaces the image by a triangular or sinusoidal wave along Angle.
class OImageWave : public MImageFilter
{
    ZAVREK_EFFECT_CLASS(OImageWave, MImageFilter, OImageWave_PARAMETERS)

protected:
    bool doExecute(const TaskShared& task) override;
};

} // namespace NImage
