#pragma once

#include "ImageEffect/EffectDefinition.h"
#include "ImageOperation/MImageFilter.h"
#include "Process/MBooleanParameter.h"
#include "Process/MDoubleParameter.h"

namespace NImage {

using NProcess::MBooleanParameter;
using NProcess::MDoubleParameter;

#define OImageDOG_FIELDS(F, C)                                                                               \
    F(C, OBJECT, Sigma1, MDoubleParameter)                                                                   \
    F(C, OBJECT, Sigma2, MDoubleParameter)                                                                   \
    F(C, OBJECT, Invert, MBooleanParameter)

// The difference of two Gaussian blurs of the image, which shows its edges.
class OImageDOG : public MImageFilter
{
    ZAVREK_EFFECT_CLASS(OImageDOG, MImageFilter, OImageDOG_FIELDS)
};

} // namespace NImage
