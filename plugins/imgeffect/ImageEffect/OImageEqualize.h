#pragma once

#include "ImageEffect/EffectDefinition.h"
#include "ImageOperation/MImageFilter.h"
#include "Process/MIntegerParameter.h"

namespace NImage {

using NProcess::MIntegerParameter;

#define OImageEqualize_PARAMETERS(P, BASE, C)                                                                \
    P(C, Levels, MIntegerParameter, integer(256, 1, 256, 1), label("Levels").hidden())

// Spreads the colour values evenly over their own range by one cumulative histogram of 256 levels; the
// hidden Levels parameter is not read.
class OImageEqualize : public MImageFilter
{
    ZAVREK_EFFECT_CLASS(OImageEqualize, MImageFilter, OImageEqualize_PARAMETERS)

public:
    // Its mapping is the range and the histogram of the whole picture.
    bool readsWholeFigures(const TaskShared&) override { return true; }

protected:
    bool doExecute(const TaskShared& task) override;
};

} // namespace NImage
