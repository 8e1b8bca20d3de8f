#pragma once

#include "ImageEffect/EffectDefinition.h"
#include "ImageEffect/MChannelBlur.h"
#include "Process/MFloatParameter.h"

namespace NImage {

using NProcess::MFloatParameter;

#define MHSVBlur_FIELDS(F, C)                                                                                \
    F(C, OBJECT, Hue, MFloatParameter)                                                                       \
    F(C, OBJECT, Saturation, MFloatParameter)                                                                \
    F(C, OBJECT, Value, MFloatParameter)

// Blurs each channel of the image in the HSV colour space by its own amount, in pixels of the image.
class MHSVBlur : public MChannelBlur
{
    ZAVREK_EFFECT_CLASS(MHSVBlur, MChannelBlur, MHSVBlur_FIELDS)
};

} // namespace NImage
