/*
 * Declares the zoom blur filter and its parameters, which doExecute reads at each run to blend
 * scaled copies of the picture into it.
 */
#pragma once

#include "ImageEffect/EffectDefinition.h"
#include "ImageOperation/MImageFilter.h"
#include "Process/MDoubleParameter.h"

namespace NImage {

using NProcess::MDoubleParameter;

// Amount divides the size of Magnification into the step between the scaled copies: 0.2 with an
// Amount of 4 gives a step of 0.05, so a larger Amount means more copies and more passes over the
// picture. A Magnification of 0 leaves the picture unchanged.
#define OImageZoomBlur_PARAMETERS(P, BASE, C)                                                                \
    P(C, Magnification, MDoubleParameter, real(0.2, -1.0, 1.0, 0.01),                                        \
      label("Magnification", "Magnification of zoom blur"))                                                  \
    P(C, Amount, MDoubleParameter, real(1.0, 0.0, 10.0, 0.01), label("Amount", "Amount of zoom blur"))       \
    P(C, CenterX, MDoubleParameter, real(50.0, 0.0, 100.0, 0.1), label("X Center"))                          \
    P(C, CenterY, MDoubleParameter, real(50.0, 0.0, 100.0, 0.1), label("Y Center"))                          \
    BASE(C, ApplyToObjectLayer, label("Apply to layer"))

// Blurs as a zoom towards the centre (in percent of the image) would; a negative magnification zooms out.
class OImageZoomBlur : public MImageFilter
{
    ZAVREK_EFFECT_CLASS(OImageZoomBlur, MImageFilter, OImageZoomBlur_PARAMETERS)

protected:
    bool doExecute(const TaskShared& task) override;
};

} // namespace NImage
