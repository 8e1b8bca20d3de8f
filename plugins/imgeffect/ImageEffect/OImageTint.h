#pragma once

#include "ImageEffect/EffectDefinition.h"
#include "ImageOperation/MImageFilter.h"
#include "Process/MBooleanParameter.h"
#include "Process/MColorParameter.h"
#include "Process/MDoubleParameter.h"
#include "Process/MGroupParameter.h"
#include "Process/MStringChoiceParameter.h"

namespace NImage {

using NProcess::MBooleanParameter;
using NProcess::MColorParameter;
using NProcess::MDoubleParameter;
using NProcess::MGroupParameter;
using NProcess::MStringChoiceParameter;

#define OImageTint_PARAMETERS(P, BASE, C)                                                                    \
    P(C, Color, MColorParameter, colour(255, 255, 255, 255), label("Color"))                                 \
    P(C, Amount, MDoubleParameter, real(0.5, 0.0, 1.0, 0.01), label("Amount"))                               \
    P(C, PreserveBrightness, MBooleanParameter, toggle(true, ""), label("Preserve Brightness").hidden())     \
    P(C, TintVarianceGroup, MGroupParameter, group(true), groupLabel("Blending"))                            \
    P(C, VarianceType, MStringChoiceParameter, choice(1, "No Blending,Lightness,Chromiance"),                \
      label("Channel").inGroup("TintVarianceGroup"))                                                         \
    P(C, VarianceContrast, MDoubleParameter, real(0.0, 0.0, 50.0, 0.1),                                      \
      label("Contrast").inGroup("TintVarianceGroup"))                                                        \
    P(C, InverseVariance, MBooleanParameter, toggle(false, ""), label("Invert").inGroup("TintVarianceGroup"))

// Tints the image with Color by Amount, blended by the lightness or the colour of each pixel as
// VarianceType says; contrast and inversion of that blend mean nothing without one, so their editors are
// disabled while "No Blending" is chosen.
class OImageTint : public MImageFilter
{
    ZAVREK_EFFECT_CLASS(OImageTint, MImageFilter, OImageTint_PARAMETERS)

public:
    // The item of VarianceType that blends nothing.
    static constexpr const char* NoBlending = "No Blending";

protected:
    bool doParameterChanged(const ParameterShared& parameter, const ContextShared& context) override;
    bool doExecute(const TaskShared& task) override;
};

} // namespace NImage
