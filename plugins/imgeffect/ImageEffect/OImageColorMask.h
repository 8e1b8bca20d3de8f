#pragma once

#include "ImageEffect/EffectDefinition.h"
#include "ImageOperation/MImageFilter.h"
#include "Process/MBooleanParameter.h"
#include "Process/MColorParameter.h"
#include "Process/MDoubleParameter.h"
#include "Process/MStringChoiceParameter.h"

namespace NImage {

using NProcess::MBooleanParameter;
using NProcess::MColorParameter;
using NProcess::MDoubleParameter;
using NProcess::MStringChoiceParameter;

#define OImageColorMask_FIELDS(F, C)                                                                         \
    F(C, OBJECT, Method, MStringChoiceParameter)                                                             \
    F(C, OBJECT, SelectColor, MColorParameter)                                                               \
    F(C, OBJECT, Tolerance, MDoubleParameter)                                                                \
    F(C, OBJECT, Smoothness, MDoubleParameter)                                                               \
    F(C, OBJECT, Amount, MDoubleParameter)                                                                   \
    F(C, OBJECT, Invert, MBooleanParameter)

// Masks the image by its closeness to SelectColor, measured on the channel that Method names; Amount is the
// opacity of the mask.
class OImageColorMask : public MImageFilter
{
    ZAVREK_EFFECT_CLASS(OImageColorMask, MImageFilter, OImageColorMask_FIELDS)

protected:
    bool doExecute(const TaskShared& task) override;
};

} // namespace NImage
