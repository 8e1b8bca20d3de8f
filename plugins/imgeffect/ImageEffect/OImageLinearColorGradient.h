#pragma once

#include "ImageEffect/EffectDefinition.h"
#include "ImageOperation/MImageFilter.h"
#include "Process/MColorParameter.h"
#include "Process/MDoubleParameter.h"
#include "Process/MStringChoiceParameter.h"

namespace NImage {

using NProcess::MColorParameter;
using NProcess::MDoubleParameter;
using NProcess::MStringChoiceParameter;

#define OImageLinearColorGradient_PARAMETERS(P, BASE, C)                                                     \
    P(C, FirstColorWidth, MDoubleParameter, real(0.0, 0.0, 1.0, 0.01), label("Color #1 Position"))           \
    P(C, SecondColorWidth, MDoubleParameter, real(1.0, 0.0, 1.0, 0.01), label("Color #2 Position"))          \
    P(C, Angle, MDoubleParameter, real(0.0, 0.0, 360.0, 1.0), label("Angle"))                                \
    P(C, Opacity, MDoubleParameter, real(1.0, 0.0, 1.0, 0.01), label("Opacity"))                             \
    P(C, Blending, MStringChoiceParameter, blendModes(0), label("Blending"))                                 \
    P(C, FirstColor, MColorParameter, colour(0, 0, 0, 255), label("Color #1"))                               \
    P(C, SecondColor, MColorParameter, colour(255, 255, 255, 255), label("Color #2"))

// Lays a gradient from FirstColor to SecondColor along Angle over the image, with a blend mode; the
// widths are fractions of the gradient's length.
class OImageLinearColorGradient : public MImageFilter
{
    ZAVREK_EFFECT_CLASS(OImageLinearColorGradient, MImageFilter, OImageLinearColorGradient_PARAMETERS)

protected:
    bool doExecute(const TaskShared& task) override;
};

} // namespace NImage
