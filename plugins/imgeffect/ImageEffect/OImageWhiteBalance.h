#pragma once

#include "ImageEffect/EffectDefinition.h"
#include "ImageOperation/MImageFilter.h"
#include "Process/MColorParameter.h"

namespace NImage {

using NProcess::MColorParameter;

#define OImageWhiteBalance_FIELDS(F, C) F(C, OBJECT, Color, MColorParameter)

// Makes Color the neutral white of the image; the colour can be picked from the screen.
class OImageWhiteBalance : public MImageFilter
{
    ZAVREK_EFFECT_CLASS(OImageWhiteBalance, MImageFilter, OImageWhiteBalance_FIELDS)
};

} // namespace NImage
