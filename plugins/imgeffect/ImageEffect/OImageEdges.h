#pragma once

#include "ImageEffect/EffectDefinition.h"
#include "ImageOperation/MImageFilter.h"
#include "Process/MBooleanParameter.h"

namespace NImage {

using NProcess::MBooleanParameter;

#define OImageEdges_FIELDS(F, C) F(C, OBJECT, Invert, MBooleanParameter)

// Shows the edges of the image, dark on light while Invert is on.
class OImageEdges : public MImageFilter
{
    ZAVREK_EFFECT_CLASS(OImageEdges, MImageFilter, OImageEdges_FIELDS)

protected:
    bool doExecute(const TaskShared& task) override;
};

} // namespace NImage
