#pragma once

#include "ImageEffect/EffectDefinition.h"
#include "ImageOperation/MImageFilter.h"
#include "Process/MDoubleParameter.h"

namespace NImage {

using NProcess::MDoubleParameter;

#define OImageSoftlight_FIELDS(F, C)                                                                         \
    F(C, OBJECT, Range, MDoubleParameter)                                                                    \
    F(C, OBJECT, Amplitude, MDoubleParameter)                                                                \
    F(C, OBJECT, Softness, MDoubleParameter)                                                                 \
    F(C, OBJECT, Blending, MDoubleParameter)

// A soft light over the image. Amplitude and Softness are read times the factors, which are neither saved
// nor copied: every object gets them from initialize.
class OImageSoftlight : public MImageFilter
{
    ZAVREK_EFFECT_CLASS(OImageSoftlight, MImageFilter, OImageSoftlight_FIELDS, float AmplitudeFactor = 0;
                        float SoftnessFactor = 0;)

public:
    float getAmplitudeFactor() const { return getPrivateOImageSoftlight()->AmplitudeFactor; }
    float getSoftnessFactor() const { return getPrivateOImageSoftlight()->SoftnessFactor; }

protected:
    bool doExecute(const TaskShared& task) override;
};

} // namespace NImage
