#pragma once

#include "ImageEffect/EffectDefinition.h"
#include "ImageOperation/MImageFilter.h"
#include "Process/MDoubleParameter.h"
#include "Process/MIntegerParameter.h"

namespace NImage {

using NProcess::MDoubleParameter;
using NProcess::MIntegerParameter;

#define OImageAngularBlur_FIELDS(F, C)                                                                       \
    F(C, OBJECT, Amount, MDoubleParameter)                                                                   \
    F(C, OBJECT, CenterX, MDoubleParameter)                                                                  \
    F(C, OBJECT, CenterY, MDoubleParameter)                                                                  \
    F(C, OBJECT, Level, MIntegerParameter)

// Blurs along the circles around the centre (in percent of the image); Level, which no editor shows, is the
// number of steps.
class OImageAngularBlur : public MImageFilter
{
    ZAVREK_EFFECT_CLASS(OImageAngularBlur, MImageFilter, OImageAngularBlur_FIELDS)

protected:
    bool doExecute(const TaskShared& task) override;
};

} // namespace NImage
