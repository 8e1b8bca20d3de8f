#pragma once

#include "ImageEffect/EffectDefinition.h"
#include "ImageOperation/MImageFilter.h"
#include "Process/MDoubleParameter.h"

namespace NImage {

using NProcess::MDoubleParameter;

#define OImageSoftlight_PARAMETERS(P, BASE, C)                                                               \
    P(C, Range, MDoubleParameter, real(0.6, 0.0, 1.0, 0.01), label("Range"))                                 \
    P(C, Amplitude, MDoubleParameter, real(0.5, 0.0, 1.5, 0.01), label("Intensity"))                         \
    P(C, Softness, MDoubleParameter, real(0.25, 0.0, 5.0, 0.01), label("Softness"))                          \
    P(C, Blending, MDoubleParameter, real(1.0, 0.0, 1.0, 0.01), label("Blending"))

// A soft light over the image. Amplitude and Softness are read times the factors, which are neither saved
// nor copied: every object gets them from initialize.
class OImageSoftlight : public MImageFilter
{
    ZAVREK_EFFECT_CLASS(OImageSoftlight, MImageFilter, OImageSoftlight_PARAMETERS, float AmplitudeFactor = 0;
                        float SoftnessFactor = 0;)

public:
    float getAmplitudeFactor() const { return getPrivateOImageSoftlight()->AmplitudeFactor; }
    float getSoftnessFactor() const { return getPrivateOImageSoftlight()->SoftnessFactor; }

    // It stretches the picture, its luma and its pattern of light to their ranges over the whole picture.
    bool readsWholeFigures(const TaskShared&) override { return true; }

protected:
    bool doExecute(const TaskShared& task) override;
};

} // namespace NImage
