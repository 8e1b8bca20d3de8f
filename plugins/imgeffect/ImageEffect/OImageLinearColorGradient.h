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

#define OImageLinearColorGradient_FIELDS(F, C)                                                               \
    F(C, OBJECT, Opacity, MDoubleParameter)                                                                  \
    F(C, OBJECT, Angle, MDoubleParameter)                                                                    \
    F(C, OBJECT, FirstColorWidth, MDoubleParameter)                                                          \
    F(C, OBJECT, SecondColorWidth, MDoubleParameter)                                                         \
    F(C, OBJECT, Blending, MStringChoiceParameter)                                                           \
    F(C, OBJECT, FirstColor, MColorParameter)                                                                \
    F(C, OBJECT, SecondColor, MColorParameter)

// Lays a gradient from FirstColor to SecondColor along Angle over the image, with a blend mode; the
// widths are fractions of the gradient's length.
class OImageLinearColorGradient : public MImageFilter
{
    ZAVREK_EFFECT_CLASS(OImageLinearColorGradient, MImageFilter, OImageLinearColorGradient_FIELDS)

protected:
    bool doExecute(const TaskShared& task) override;
};

} // namespace NImage
