#pragma once

#include "ImageEffect/EffectDefinition.h"
#include "ImageOperation/MImageFilter.h"
#include "Process/MDoubleParameter.h"

namespace NImage {

using NProcess::MDoubleParameter;

#define OImageColorBoost_PARAMETERS(P, BASE, C)                                                              \
    P(C, Amount, MDoubleParameter, real(0.5, 0.0, 1.0, 0.01), label("Amount"))

// Raises the saturation of the image by Amount.
class OImageColorBoost : public MImageFilter
{
    ZAVREK_EFFECT_CLASS(OImageColorBoost, MImageFilter, OImageColorBoost_PARAMETERS)

public:
    // The boosted colours are stretched back from their range over the whole picture.
    bool readsWholeFigures(const TaskShared& task) override;

protected:
    bool doExecute(const TaskShared& task) override;
};

} // namespace NImage
