#pragma once

#include "ImageEffect/EffectDefinition.h"
#include "ImageOperation/MImageFilter.h"
#include "Process/MBooleanParameter.h"
#include "Process/MColorParameter.h"

namespace NImage {

using NProcess::MBooleanParameter;
using NProcess::MColorParameter;

#define OImageColorBalance_FIELDS(F, C)                                                                      \
    F(C, OBJECT, Color, MColorParameter)                                                                     \
    F(C, OBJECT, PreserveBrightness, MBooleanParameter)

// Shifts the colours of the image towards Color, keeping the brightness unless PreserveBrightness, which
// no editor shows, is off.
class OImageColorBalance : public MImageFilter
{
    ZAVREK_EFFECT_CLASS(OImageColorBalance, MImageFilter, OImageColorBalance_FIELDS)

protected:
    bool doExecute(const TaskShared& task) override;
};

} // namespace NImage
