#pragma once

#include "ImageEffect/EffectDefinition.h"
#include "ImageEffect/MChannelBlur.h"
#include "Process/MFloatParameter.h"

namespace NImage {

using NProcess::MFloatParameter;

#define MRGBBlur_FIELDS(F, C)                                                                                \
    F(C, OBJECT, Red, MFloatParameter)                                                                       \
    F(C, OBJECT, Green, MFloatParameter)                                                                     \
    F(C, OBJECT, Blue, MFloatParameter)

// Blurs each channel of the image in the RGB colour space by its own amount, in pixels of the image.
class MRGBBlur : public MChannelBlur
{
    ZAVREK_EFFECT_CLASS(MRGBBlur, MChannelBlur, MRGBBlur_FIELDS)
};

} // namespace NImage
