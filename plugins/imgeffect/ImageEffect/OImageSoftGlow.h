#pragma once

#include "ImageEffect/EffectDefinition.h"
#include "ImageOperation/MImageFilter.h"
#include "Process/MDoubleParameter.h"

namespace NImage {

using NProcess::MDoubleParameter;

#define OImageSoftGlow_FIELDS(F, C)                                                                          \
    F(C, OBJECT, Radius, MDoubleParameter)                                                                   \
    F(C, OBJECT, Edges, MDoubleParameter)

// A soft glow over the image; both sizes are percent of the reference width.
class OImageSoftGlow : public MImageFilter
{
    ZAVREK_EFFECT_CLASS(OImageSoftGlow, MImageFilter, OImageSoftGlow_FIELDS)

protected:
    bool doExecute(const TaskShared& task) override;
};

} // namespace NImage
