#pragma once

#include "ImageEffect/EffectDefinition.h"
#include "ImageOperation/MImageFilter.h"
#include "Process/MBooleanParameter.h"
#include "Process/MColorParameter.h"
#include "Process/MDoubleParameter.h"
#include "Process/MPositionParameter.h"
#include "Process/MStringChoiceParameter.h"

namespace NImage {

using NProcess::MBooleanParameter;
using NProcess::MColorParameter;
using NProcess::MDoubleParameter;
using NProcess::MPositionParameter;
using NProcess::MStringChoiceParameter;

#define OImageRadialColorGradient_PARAMETERS(P, BASE, C)                                                     \
    P(C, Position, MPositionParameter, made(&OImageRadialColorGradient::createPosition), label("Position"))  \
    P(C, InnerRadius, MDoubleParameter, real(0.0, 0.0, 2.0, 0.001), label("Inner Radius"))                   \
    P(C, OuterRadius, MDoubleParameter, real(1.0, 0.0, 2.0, 0.001), label("Outer Radius"))                   \
    P(C, Blending, MStringChoiceParameter, blendModes(0), label("Blending"))                                 \
    P(C, Opacity, MDoubleParameter, real(1.0, 0.0, 1.0, 0.01), label("Opacity"))                             \
    P(C, PreserveAspect, MBooleanParameter, toggle(false, ""), label("Preserve Aspect Ratio"))               \
    P(C, FirstColor, MColorParameter, colour(255, 255, 255, 255), label("Inner Color"))                      \
    P(C, SecondColor, MColorParameter, colour(0, 0, 0, 255), label("Outer Color"))

// Lays a radial gradient from FirstColor at Position to SecondColor outside over the image, with the
// opacity and blend mode given.
class OImageRadialColorGradient : public MImageFilter
{
    ZAVREK_EFFECT_CLASS(OImageRadialColorGradient, MImageFilter, OImageRadialColorGradient_PARAMETERS)

public:
    // The centre in percent of the frame, in steps of 0.1 percent or of one pixel.
    static std::shared_ptr<MPositionParameter> createPosition(const std::string& name);

protected:
    bool doExecute(const TaskShared& task) override;
};

} // namespace NImage
