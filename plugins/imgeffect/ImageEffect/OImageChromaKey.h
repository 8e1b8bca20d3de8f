#pragma once

#include "ImageEffect/EffectDefinition.h"
#include "ImageOperation/MImageFilter.h"
#include "Process/MBooleanParameter.h"
#include "Process/MColorParameter.h"
#include "Process/MDoubleParameter.h"

namespace NImage {

using NProcess::MBooleanParameter;
using NProcess::MColorParameter;
using NProcess::MDoubleParameter;

#define OImageChromaKey_FIELDS(F, C)                                                                         \
    F(C, OBJECT, Color, MColorParameter)                                                                     \
    F(C, OBJECT, Tolerance, MDoubleParameter)                                                                \
    F(C, OBJECT, Softness, MDoubleParameter)                                                                 \
    F(C, OBJECT, Falloff, MDoubleParameter)                                                                  \
    F(C, OBJECT, Feather, MDoubleParameter)                                                                  \
    F(C, OBJECT, Despill, MBooleanParameter)                                                                 \
    F(C, OBJECT, SpillColor, MColorParameter)

// Makes the pixels near the key Color transparent; Despill replaces what is left of the key colour on the
// rest by SpillColor.
class OImageChromaKey : public MImageFilter
{
    ZAVREK_EFFECT_CLASS(OImageChromaKey, MImageFilter, OImageChromaKey_FIELDS)

protected:
    bool doExecute(const TaskShared& task) override;
};

} // namespace NImage
