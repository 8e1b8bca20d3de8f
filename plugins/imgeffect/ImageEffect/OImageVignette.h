#pragma once

#include "ImageEffect/EffectDefinition.h"
#include "ImageOperation/MImageFilter.h"
#include "Process/MColorParameter.h"
#include "Process/MDoubleParameter.h"

namespace NImage {

using NProcess::MColorParameter;
using NProcess::MDoubleParameter;

#define OImageVignette_FIELDS(F, C)                                                                          \
    F(C, OBJECT, Width, MDoubleParameter)                                                                    \
    F(C, OBJECT, Height, MDoubleParameter)                                                                   \
    F(C, OBJECT, Angle, MDoubleParameter)                                                                    \
    F(C, OBJECT, CenterX, MDoubleParameter)                                                                  \
    F(C, OBJECT, CenterY, MDoubleParameter)                                                                  \
    F(C, OBJECT, Softness, MDoubleParameter)                                                                 \
    F(C, OBJECT, Opacity, MDoubleParameter)                                                                  \
    F(C, OBJECT, Color, MColorParameter)

// Darkens (or tints with Color) the image towards its borders outside an ellipse; the centre is given in
// units of half the image, 0 being its middle.
class OImageVignette : public MImageFilter
{
    ZAVREK_EFFECT_CLASS(OImageVignette, MImageFilter, OImageVignette_FIELDS)

protected:
    bool doExecute(const TaskShared& task) override;
};

} // namespace NImage
