#pragma once

#include "ImageEffect/EffectDefinition.h"
#include "ImageOperation/MImageFilter.h"
#include "Process/MColorParameter.h"
#include "Process/MDoubleParameter.h"

namespace NImage {

using NProcess::MColorParameter;
using NProcess::MDoubleParameter;

#define OImageVignette_PARAMETERS(P, BASE, C)                                                                \
    P(C, Width, MDoubleParameter, real(0.7, 0.0, 3.0, 0.01), label("Width"))                                 \
    P(C, Height, MDoubleParameter, real(0.7, 0.0, 3.0, 0.01), label("Height"))                               \
    P(C, Angle, MDoubleParameter, real(0.0, 0.0, 360.0, 0.1), label("Angle"))                                \
    P(C, CenterX, MDoubleParameter, real(0.0, -3.0, 3.0, 0.01), label("X Center"))                           \
    P(C, CenterY, MDoubleParameter, real(0.0, -3.0, 3.0, 0.01), label("Y Center"))                           \
    P(C, Softness, MDoubleParameter, real(1.0, 0.0, 1.0, 0.01), label("Softness"))                           \
    P(C, Opacity, MDoubleParameter, real(1.0, 0.0, 1.0, 0.01), label("Opacity"))                             \
    P(C, Color, MColorParameter, colour(0, 0, 0, 255), label("Color"))

// Darkens (or tints with Color) the image towards its borders outside an ellipse; the centre is given in
// units of half the image, 0 being its middle.
class OImageVignette : public MImageFilter
{
    ZAVREK_EFFECT_CLASS(OImageVignette, MImageFilter, OImageVignette_PARAMETERS)

public:
    // Its mask is its own and the picture is laid over in bands that the frame reads from the task's input.
    bool writesOutOfPlace(const TaskShared&) override { return true; }
    // The ellipse lies in the frame's geometry, a pixel's colour laid over it alone.
    int regionMargin(const TaskShared&, const NCore::PixelRect&) override { return 0; }

protected:
    bool doExecute(const TaskShared& task) override;
};

} // namespace NImage
