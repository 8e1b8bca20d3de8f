#pragma once

#include "ImageEffect/EffectDefinition.h"
#include "ImageOperation/MImageFilter.h"
#include "Process/MIntegerParameter.h"

namespace NImage {

using NProcess::MIntegerParameter;

#define OImageEqualize_PARAMETERS(P, BASE, C)                                                                \
    P(C, Levels, MIntegerParameter, integer(256, 1, 256, 1), label("Levels").hidden())

// Spreads the values of the image evenly over Levels levels (256 by default, hidden from the user).
class OImageEqualize : public MImageFilter
{
    ZAVREK_EFFECT_CLASS(OImageEqualize, MImageFilter, OImageEqualize_PARAMETERS)

protected:
    bool doExecute(const TaskShared& task) override;
};

} // namespace NImage
