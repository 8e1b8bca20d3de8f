#pragma once

#include "ImageEffect/EffectDefinition.h"
#include "ImageOperation/MImageFilter.h"
#include "Process/MDoubleParameter.h"
#include "Process/MStringChoiceParameter.h"

namespace NImage {

using NProcess::MDoubleParameter;
using NProcess::MStringChoiceParameter;

#define OImageLinearBlur_PARAMETERS(P, BASE, C)                                                              \
    P(C, Direction, MStringChoiceParameter, choice(0, "Horizontal,Vertical"), label("Direction"))            \
    P(C, Amount, MDoubleParameter, real(1.0, 0.0, 10.0, 0.01), label("Amount"))                              \
    BASE(C, ApplyToObjectLayer, label("Apply to layer"))

// Blurs along one direction only, the rows or the columns.
class OImageLinearBlur : public MImageFilter
{
    ZAVREK_EFFECT_CLASS(OImageLinearBlur, MImageFilter, OImageLinearBlur_PARAMETERS)

public:
    // The smoothing's reach (along one axis; the margin is kept along both).
    int regionMargin(const TaskShared& task, const NCore::PixelRect& frame) override;

protected:
    bool doExecute(const TaskShared& task) override;
};

} // namespace NImage
