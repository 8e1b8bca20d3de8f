#pragma once

#include "ImageEffect/EffectDefinition.h"
#include "ImageEffect/MChannelBlur.h"
#include "Process/MFloatParameter.h"

namespace NImage {

using NProcess::MFloatParameter;

#define MYCbCrBlur_FIELDS(F, C)                                                                              \
    F(C, OBJECT, Luminance, MFloatParameter)                                                                 \
    F(C, OBJECT, BlueChromiance, MFloatParameter)                                                            \
    F(C, OBJECT, RedChromiance, MFloatParameter)

// Blurs each channel of the image in the YCbCr colour space by its own amount, in pixels of the image.
class MYCbCrBlur : public MChannelBlur
{
    ZAVREK_EFFECT_CLASS(MYCbCrBlur, MChannelBlur, MYCbCrBlur_FIELDS)
};

} // namespace NImage
