#pragma once

#include "ImageEffect/EffectDefinition.h"
#include "ImageOperation/MImageFilter.h"
#include "Process/MBooleanParameter.h"

namespace NImage {

using NProcess::MBooleanParameter;

#define OImageEdges_PARAMETERS(P, BASE, C) P(C, Invert, MBooleanParameter, toggle(true, ""), label("Invert"))

// Shows the edges of the image, dark on light while Invert is on.
class OImageEdges : public MImageFilter
{
    ZAVREK_EFFECT_CLASS(OImageEdges, MImageFilter, OImageEdges_PARAMETERS)

protected:
    bool doExecute(const TaskShared& task) override;
};

} // namespace NImage
