#pragma once

#include "ImageEffect/EffectDefinition.h"
#include "ImageOperation/MImageFilter.h"
#include "Process/MDoubleParameter.h"

namespace NImage {

using NProcess::MDoubleParameter;

#define OImageSolarize_PARAMETERS(P, BASE, C)                                                                \
    P(C, Threshold, MDoubleParameter, real(0.5, 0.0, 1.0, 0.01), label("Threshold"))

// Inverts the values of the image above Threshold.
class OImageSolarize : public MImageFilter
{
    ZAVREK_EFFECT_CLASS(OImageSolarize, MImageFilter, OImageSolarize_PARAMETERS)

public:
    // The luma is stretched from its range over the whole picture.
    bool readsWholeFigures(const TaskShared&) override { return true; }

protected:
    bool doExecute(const TaskShared& task) override;
};

} // namespace NImage
