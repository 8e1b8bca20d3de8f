#pragma once

#include "ImageEffect/EffectDefinition.h"
#include "ImageOperation/MImageFilter.h"
#include "Process/MBooleanParameter.h"
#include "Process/MColorParameter.h"
#include "Process/MDoubleParameter.h"
#include "Process/MStringChoiceParameter.h"

namespace NImage {

using NProcess::MBooleanParameter;
using NProcess::MColorParameter;
using NProcess::MDoubleParameter;
using NProcess::MStringChoiceParameter;

#define OImageColorMask_PARAMETERS(P, BASE, C)                                                               \
    P(C, Method, MStringChoiceParameter, choice(5, "RGB,Red,Green,Blue,Hue,Chromiance"), label("Channel"))   \
    P(C, SelectColor, MColorParameter, colour(0, 0, 0, 255), label("Color"))                                 \
    P(C, Tolerance, MDoubleParameter, real(0.4, 0.0, 1.0, 0.01), label("Tolerance"))                         \
    P(C, Smoothness, MDoubleParameter, real(0.01, 0.0, 1.0, 0.01), label("Smoothness"))                      \
    P(C, Amount, MDoubleParameter, real(0.0, 0.0, 1.0, 0.01), label("Opacity"))                              \
    P(C, Invert, MBooleanParameter, toggle(false, ""), label("Invert"))

// Masks the image by its closeness to SelectColor, measured on the channel that Method names; Amount is the
// opacity of the mask.
class OImageColorMask : public MImageFilter
{
    ZAVREK_EFFECT_CLASS(OImageColorMask, MImageFilter, OImageColorMask_PARAMETERS)

public:
    // The tolerance is a share of the largest distance from the colour over the whole picture.
    bool readsWholeFigures(const TaskShared& task) override;

protected:
    bool doExecute(const TaskShared& task) override;
};

} // namespace NImage
