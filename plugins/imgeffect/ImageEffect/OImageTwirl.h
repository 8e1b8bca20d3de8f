#pragma once

#include "ImageEffect/EffectDefinition.h"
#include "ImageOperation/MImageFilter.h"
#include "Process/MDoubleParameter.h"

namespace NImage {

using NProcess::MDoubleParameter;

#define OImageTwirl_FIELDS(F, C)                                                                             \
    F(C, OBJECT, Amount, MDoubleParameter)                                                                   \
    F(C, OBJECT, CenterX, MDoubleParameter)                                                                  \
    F(C, OBJECT, CenterY, MDoubleParameter)

// Turns the image about the centre (in percent of the image), the more the nearer.
class OImageTwirl : public MImageFilter
{
    ZAVREK_EFFECT_CLASS(OImageTwirl, MImageFilter, OImageTwirl_FIELDS)

protected:
    bool doExecute(const TaskShared& task) override;
};

} // namespace NImage
