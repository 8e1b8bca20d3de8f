/*
 * Declares the pencil sketch filter and the three settings that shape its lines.
 */
#pragma once

#include "ImageEffect/EffectDefinition.h"
#include "ImageOperation/MImageFilter.h"
#include "Process/MDoubleParameter.h"

namespace NImage {

using NProcess::MDoubleParameter;

// Radius, scaled to the image width, sets how wide the surroundings are that a pixel is compared
// with. Smoothness blurs the finished lines and is used unscaled.
#define OImageSketch_PARAMETERS(P, BASE, C)                                                                  \
    P(C, Radius, MDoubleParameter, real(1.0, 0.0, 10.0, 0.01), label("Radius"))                              \
    P(C, Threshold, MDoubleParameter, real(90.0, 0.0, 100.0, 0.01), label("Threshold"))                      \
    P(C, Smoothness, MDoubleParameter, real(1.0, 0.0, 10.0, 0.01), label("Smoothness"))

// Makes the image look sketched in pencil.
class OImageSketch : public MImageFilter
{
    ZAVREK_EFFECT_CLASS(OImageSketch, MImageFilter, OImageSketch_PARAMETERS)

protected:
    bool doExecute(const TaskShared& task) override;
};

} // namespace NImage
