#pragma once

#include "ImageEffect/EffectDefinition.h"
#include "ImageOperation/MImageFilter.h"
#include "Process/MDoubleParameter.h"
#include "Process/MStringChoiceParameter.h"

namespace NImage {

using NProcess::MDoubleParameter;
using NProcess::MStringChoiceParameter;

#define OImageLinearBlur_FIELDS(F, C)                                                                        \
    F(C, OBJECT, Amount, MDoubleParameter)                                                                   \
    F(C, OBJECT, Direction, MStringChoiceParameter)

// Blurs along one direction only, the rows or the columns.
class OImageLinearBlur : public MImageFilter
{
    ZAVREK_EFFECT_CLASS(OImageLinearBlur, MImageFilter, OImageLinearBlur_FIELDS)
};

} // namespace NImage
