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

#define OImageTint_FIELDS(F, C)                                                                              \
    F(C, OBJECT, Amount, MDoubleParameter)                                                                   \
    F(C, OBJECT, Color, MColorParameter)                                                                     \
    F(C, OBJECT, PreserveBrightness, MBooleanParameter)                                                      \
    F(C, OBJECT, TintVarianceGroup, MGroupParameter)                                                         \
    F(C, OBJECT, VarianceType, MStringChoiceParameter)                                                       \
    F(C, OBJECT, VarianceContrast, MDoubleParameter)                                                         \
    F(C, OBJECT, InverseVariance, MBooleanParameter)

// Tints the image with Color by Amount, blended by the lightness or the colour of each pixel as
// VarianceType says; contrast and inversion of that blend mean nothing without one, so their editors are
// disabled while "No Blending" is chosen.
class OImageTint : public MImageFilter
{
    ZAVREK_EFFECT_CLASS(OImageTint, MImageFilter, OImageTint_FIELDS)

public:
    // The item of VarianceType that blends nothing.
    static constexpr const char* NoBlending = "No Blending";

protected:
    bool doParameterChanged(const ParameterShared& parameter, const ContextShared& context) override;
    bool doExecute(const TaskShared& task) override;
};

} // namespace NImage
