#pragma once

#include "ImageEffect/EffectDefinition.h"
#include "ImageOperation/MImageFilter.h"
#include "Process/MBooleanParameter.h"
#include "Process/MDoubleParameter.h"
#include "Process/MStringChoiceParameter.h"

namespace NImage {

using NProcess::MBooleanParameter;
using NProcess::MDoubleParameter;
using NProcess::MStringChoiceParameter;

#define OImageThreshold_FIELDS(F, C)                                                                         \
    F(C, OBJECT, Threshold, MDoubleParameter)                                                                \
    F(C, OBJECT, Channel, MStringChoiceParameter)                                                            \
    F(C, OBJECT, SoftThreshold, MBooleanParameter)                                                           \
    F(C, OBJECT, Invert, MBooleanParameter)

// Turns the image black and white at Threshold of the channel chosen; the item "Average " ends in a blank,
// so the items are kept as written rather than split from a text.
class OImageThreshold : public MImageFilter
{
    ZAVREK_EFFECT_CLASS(OImageThreshold, MImageFilter, OImageThreshold_FIELDS)

protected:
    bool doExecute(const TaskShared& task) override;
};

} // namespace NImage
