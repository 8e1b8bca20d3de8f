#pragma once

#include "ImageEffect/EffectDefinition.h"
#include "ImageOperation/MImageFilter.h"
#include "Process/MDoubleParameter.h"
#include "Process/MStringChoiceParameter.h"

namespace NImage {

using NProcess::MDoubleParameter;
using NProcess::MStringChoiceParameter;

#define OImageWave_FIELDS(F, C)                                                                              \
    F(C, OBJECT, Shape, MStringChoiceParameter)                                                              \
    F(C, OBJECT, Amplitude, MDoubleParameter)                                                                \
    F(C, OBJECT, Frequency, MDoubleParameter)                                                                \
    F(C, OBJECT, Angle, MDoubleParameter)

// Displaces the image by a triangular or sinusoidal wave along Angle.
class OImageWave : public MImageFilter
{
    ZAVREK_EFFECT_CLASS(OImageWave, MImageFilter, OImageWave_FIELDS)

protected:
    bool doExecute(const TaskShared& task) override;
};

} // namespace NImage
