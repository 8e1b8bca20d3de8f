#pragma once

#include "ImageEffect/EffectDefinition.h"
#include "ImageOperation/MImageFilter.h"
#include "Process/MDoubleParameter.h"

namespace NImage {

using NProcess::MDoubleParameter;

#define OImageNoiseBlur_FIELDS(F, C) F(C, OBJECT, Amount, MDoubleParameter)

// Spreads the pixels: each takes the value of a neighbour at random, within Amount.
class OImageNoiseBlur : public MImageFilter
{
    ZAVREK_EFFECT_CLASS(OImageNoiseBlur, MImageFilter, OImageNoiseBlur_FIELDS)

protected:
    bool doExecute(const TaskShared& task) override;
};

} // namespace NImage
