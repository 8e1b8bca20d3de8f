#pragma once

#include "ImageEffect/EffectDefinition.h"
#include "ImageOperation/MImageFilter.h"
#include "Process/MDoubleParameter.h"

namespace NImage {

using NProcess::MDoubleParameter;

#define OImageLensDistorsion_FIELDS(F, C)                                                                    \
    F(C, OBJECT, Distorsion, MDoubleParameter)                                                               \
    F(C, OBJECT, Zoom, MDoubleParameter)

// Bends the image as a lens does, barrel or pincushion, and zooms it.
class OImageLensDistorsion : public MImageFilter
{
    ZAVREK_EFFECT_CLASS(OImageLensDistorsion, MImageFilter, OImageLensDistorsion_FIELDS)

protected:
    bool doExecute(const TaskShared& task) override;
};

} // namespace NImage
