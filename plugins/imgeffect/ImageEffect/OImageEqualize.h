#pragma once

#include "ImageEffect/EffectDefinition.h"
#include "ImageOperation/MImageFilter.h"
#include "Process/MIntegerParameter.h"

namespace NImage {

using NProcess::MIntegerParameter;

#define OImageEqualize_FIELDS(F, C) F(C, OBJECT, Levels, MIntegerParameter)

// Spreads the values of the image evenly over Levels levels (256 by default, hidden from the user).
class OImageEqualize : public MImageFilter
{
    ZAVREK_EFFECT_CLASS(OImageEqualize, MImageFilter, OImageEqualize_FIELDS)
};

} // namespace NImage
