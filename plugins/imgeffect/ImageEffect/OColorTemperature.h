#pragma once

#include "ImageEffect/EffectDefinition.h"
#include "ImageOperation/MImageFilter.h"
#include "Process/MIntegerParameter.h"

namespace NImage {

using NProcess::MIntegerParameter;

#define OColorTemperature_FIELDS(F, C) F(C, OBJECT, Temperature, MIntegerParameter)

// Gives the image the colour of light of the temperature, in kelvin.
class OColorTemperature : public MImageFilter
{
    ZAVREK_EFFECT_CLASS(OColorTemperature, MImageFilter, OColorTemperature_FIELDS)
};

} // namespace NImage
