#pragma once

#include "ImageEffect/EffectDefinition.h"
#include "ImageOperation/MImageFilter.h"
#include "Process/MDoubleParameter.h"

namespace NImage {

using NProcess::MDoubleParameter;

#define OImageRipple_FIELDS(F, C)                                                                            \
    F(C, OBJECT, Amplitude, MDoubleParameter)                                                                \
    F(C, OBJECT, Frequency, MDoubleParameter)                                                                \
    F(C, OBJECT, CenterX, MDoubleParameter)                                                                  \
    F(C, OBJECT, CenterY, MDoubleParameter)

// Ripples the image in rings about the centre (in percent of the image).
class OImageRipple : public MImageFilter
{
    ZAVREK_EFFECT_CLASS(OImageRipple, MImageFilter, OImageRipple_FIELDS)

protected:
    bool doExecute(const TaskShared& task) override;
};

} // namespace NImage
