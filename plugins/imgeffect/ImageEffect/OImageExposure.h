#pragma once

#include "ImageEffect/EffectDefinition.h"
#include "ImageOperation/MImageFilter.h"
#include "Process/MDoubleParameter.h"

namespace NImage {

using NProcess::MDoubleParameter;

#define OImageExposure_PARAMETERS(P, BASE, C)                                                                \
    P(C, Exposure, MDoubleParameter, real(1.0, 0.0, 10.0, 0.01), label("Exposure"))                          \
    P(C, Offset, MDoubleParameter, real(0.0, -255.0, 255.0, 0.1), label("Offset"))                           \
    P(C, Gamma, MDoubleParameter, real(1.0, 0.0, 10.0, 0.01), label("Gamma"))

// Exposure, offset and gamma of the whole image.
class OImageExposure : public MImageFilter
{
    ZAVREK_EFFECT_CLASS(OImageExposure, MImageFilter, OImageExposure_PARAMETERS)

public:
    // Each pixel on its own, but for a gamma, which stretches from the whole picture's range.
    int regionMargin(const TaskShared& task, const NCore::PixelRect& frame) override;

protected:
    bool doExecute(const TaskShared& task) override;
};

} // namespace NImage
