#pragma once

#include "ImageEffect/EffectDefinition.h"
#include "ImageOperation/MImageFilter.h"
#include "Process/MBooleanParameter.h"
#include "Process/MDoubleParameter.h"

namespace NImage {

using NProcess::MBooleanParameter;
using NProcess::MDoubleParameter;

#define OImageBlur_FIELDS(F, C)                                                                              \
    F(C, OBJECT, Amount, MDoubleParameter)                                                                   \
    F(C, OBJECT, BlurAlpha, MBooleanParameter)

// Blurs the whole image; BlurAlpha, which no editor shows, takes the alpha channel in.
class OImageBlur : public MImageFilter
{
    ZAVREK_EFFECT_CLASS(OImageBlur, MImageFilter, OImageBlur_FIELDS)
};

} // namespace NImage
