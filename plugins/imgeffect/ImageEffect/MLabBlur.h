#pragma once

#include "ImageEffect/EffectDefinition.h"
#include "ImageEffect/MChannelBlur.h"
#include "Process/MFloatParameter.h"

namespace NImage {

using NProcess::MFloatParameter;

#define MLabBlur_FIELDS(F, C)                                                                                \
    F(C, OBJECT, Lightness, MFloatParameter)                                                                 \
    F(C, OBJECT, a, MFloatParameter)                                                                         \
    F(C, OBJECT, b, MFloatParameter)

// Blurs each channel of the image in the Lab colour space by its own amount, in pixels of the image.
class MLabBlur : public MChannelBlur
{
    ZAVREK_EFFECT_CLASS(MLabBlur, MChannelBlur, MLabBlur_FIELDS)
};

} // namespace NImage
