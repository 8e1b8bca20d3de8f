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

#define OImageRadialColorGradient_FIELDS(F, C)                                                               \
    F(C, OBJECT, Opacity, MDoubleParameter)                                                                  \
    F(C, OBJECT, Position, MPositionParameter)                                                               \
    F(C, OBJECT, InnerRadius, MDoubleParameter)                                                              \
    F(C, OBJECT, OuterRadius, MDoubleParameter)                                                              \
    F(C, OBJECT, Blending, MStringChoiceParameter)                                                           \
    F(C, OBJECT, PreserveAspect, MBooleanParameter)                                                          \
    F(C, OBJECT, FirstColor, MColorParameter)                                                                \
    F(C, OBJECT, SecondColor, MColorParameter)

// Lays a radial gradient from FirstColor at Position to SecondColor outside over the image, with the
// opacity and blend mode given.
class OImageRadialColorGradient : public MImageFilter
{
    ZAVREK_EFFECT_CLASS(OImageRadialColorGradient, MImageFilter, OImageRadialColorGradient_FIELDS)

public:
    // The centre in percent of the frame, in steps of 0.1 percent or of one pixel.
    static std::shared_ptr<MPositionParameter> createPosition(const std::string& name);

protected:
    bool doExecute(const TaskShared& task) override;
};

} // namespace NImage
