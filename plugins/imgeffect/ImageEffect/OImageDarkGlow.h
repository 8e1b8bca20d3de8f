#pragma once

#include "ImageEffect/EffectDefinition.h"
#include "ImageOperation/MImageFilter.h"
#include "Process/MDoubleParameter.h"

namespace NImage {

using NProcess::MDoubleParameter;

#define OImageDarkGlow_FIELDS(F, C)                                                                          \
    F(C, OBJECT, Amount, MDoubleParameter)                                                                   \
    F(C, OBJECT, Radius, MDoubleParameter)                                                                   \
    F(C, OBJECT, Sharpness, MDoubleParameter)                                                                \
    F(C, OBJECT, Blending, MDoubleParameter)

// The glow of the dark parts; the same parameters as the glow, but no sharpness by default.
class OImageDarkGlow : public MImageFilter
{
    ZAVREK_EFFECT_CLASS(OImageDarkGlow, MImageFilter, OImageDarkGlow_FIELDS)
};

} // namespace NImage
