#pragma once

#include "ImageEffect/EffectDefinition.h"
#include "ImageOperation/MImageFilter.h"
#include "Process/MDoubleParameter.h"

namespace NImage {

using NProcess::MDoubleParameter;

#define OImageRedEye_FIELDS(F, C)                                                                            \
    F(C, OBJECT, Threshold, MDoubleParameter)                                                                \
    F(C, OBJECT, Smoothness, MDoubleParameter)                                                               \
    F(C, OBJECT, Attenuation, MDoubleParameter)

// Removes red eyes: the red areas found above Threshold are darkened.
class OImageRedEye : public MImageFilter
{
    ZAVREK_EFFECT_CLASS(OImageRedEye, MImageFilter, OImageRedEye_FIELDS)
};

} // namespace NImage
