#pragma once

#include "ImageEffect/EffectDefinition.h"
#include "ImageOperation/MImageFilter.h"
#include "Process/MDoubleParameter.h"
#include "Process/MStringChoiceParameter.h"

namespace NImage {

using NProcess::MDoubleParameter;
using NProcess::MStringChoiceParameter;

#define OImageSmooth_FIELDS(F, C)                                                                            \
    F(C, OBJECT, Radius, MDoubleParameter)                                                                   \
    F(C, OBJECT, Amount, MDoubleParameter)                                                                   \
    F(C, OBJECT, SmoothingType, MStringChoiceParameter)

// Smooths the image while keeping its edges, by a guided or a bilateral filter.
class OImageSmooth : public MImageFilter
{
    ZAVREK_EFFECT_CLASS(OImageSmooth, MImageFilter, OImageSmooth_FIELDS)

protected:
    bool doExecute(const TaskShared& task) override;
};

} // namespace NImage
