#pragma once

#include "ImageEffect/EffectDefinition.h"
#include "ImageOperation/MImageFilter.h"
#include "Process/MDoubleParameter.h"

namespace NImage {

using NProcess::MDoubleParameter;

#define OImageEdgeGlow_FIELDS(F, C)                                                                          \
    F(C, OBJECT, Brightness, MDoubleParameter)                                                               \
    F(C, OBJECT, Radius, MDoubleParameter)                                                                   \
    F(C, OBJECT, Blending, MDoubleParameter)

// Makes the edges of the image glow, laid over it in the "Screen" mode with the opacity Blending.
class OImageEdgeGlow : public MImageFilter
{
    ZAVREK_EFFECT_CLASS(OImageEdgeGlow, MImageFilter, OImageEdgeGlow_FIELDS)

protected:
    bool doExecute(const TaskShared& task) override;
};

} // namespace NImage
