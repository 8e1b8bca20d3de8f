#pragma once

#include "ImageEffect/EffectDefinition.h"
#include "ImageOperation/MImageFilter.h"
#include "Process/MDoubleParameter.h"

namespace NImage {

using NProcess::MDoubleParameter;

#define OImageVibrance_PARAMETERS(P, BASE, C)                                                                \
    P(C, Amount, MDoubleParameter, real(0.0, -1.0, 1.0, 0.01), label("Amount"))

// Raises the saturation of the less saturated colours most.
class OImageVibrance : public MImageFilter
{
    ZAVREK_EFFECT_CLASS(OImageVibrance, MImageFilter, OImageVibrance_PARAMETERS)

public:
    // Each pixel on its own.
    int regionMargin(const TaskShared&, const NCore::PixelRect&) override { return 0; }

protected:
    bool doExecute(const TaskShared& task) override;
};

} // namespace NImage
