#pragma once

#include "ImageEffect/EffectDefinition.h"
#include "ImageOperation/MImageFilter.h"
#include "Process/MDoubleParameter.h"

namespace NImage {

using NProcess::MDoubleParameter;

#define OImageSharpen_PARAMETERS(P, BASE, C)                                                                 \
    P(C, Sharpness, MDoubleParameter, real(0.15, 0.0, 1.0, 0.01),                                            \
      label("Sharpness", "The amount of sharpness"))

// Sharpens the image by Sharpness.
class OImageSharpen : public MImageFilter
{
    ZAVREK_EFFECT_CLASS(OImageSharpen, MImageFilter, OImageSharpen_PARAMETERS)

public:
    // A pixel's four neighbours, the change scaled by the steepest of the whole picture and held to its
    // range.
    int regionMargin(const TaskShared&, const NCore::PixelRect&) override { return 1; }
    bool readsWholeFigures(const TaskShared& task) override;

protected:
    bool doExecute(const TaskShared& task) override;
};

} // namespace NImage
