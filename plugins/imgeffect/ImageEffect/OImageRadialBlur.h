#pragma once

#include "ImageEffect/EffectDefinition.h"
#include "ImageOperation/MImageFilter.h"
#include "Process/MDoubleParameter.h"
#include "Process/MIntegerParameter.h"

namespace NImage {

using NProcess::MDoubleParameter;
using NProcess::MIntegerParameter;

#define OImageRadialBlur_FIELDS(F, C)                                                                        \
    F(C, OBJECT, Amount, MDoubleParameter)                                                                   \
    F(C, OBJECT, CenterX, MDoubleParameter)                                                                  \
    F(C, OBJECT, CenterY, MDoubleParameter)                                                                  \
    F(C, OBJECT, Level, MIntegerParameter)

// Blurs along the lines from the centre (in percent of the image) outward.
class OImageRadialBlur : public MImageFilter
{
    ZAVREK_EFFECT_CLASS(OImageRadialBlur, MImageFilter, OImageRadialBlur_FIELDS)

protected:
    bool doExecute(const TaskShared& task) override;
};

} // namespace NImage
